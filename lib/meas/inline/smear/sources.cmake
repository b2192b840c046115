# The smearing inline measurements and their aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_link_smear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_smear_aggregate.cpp
)
