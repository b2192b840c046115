# The eigenvalue inline measurements and their aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_eig_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_eigbnds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_ritz_H_w.cpp
)
