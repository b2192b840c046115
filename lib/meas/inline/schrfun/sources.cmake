# The Schroedinger-functional measurement and its registration.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_schrfun_aggregate_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_sfpcac_w.cpp
)
