# The measurement shell and the source measurements.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_make_source_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_make_source_ferm_w.cpp
)
