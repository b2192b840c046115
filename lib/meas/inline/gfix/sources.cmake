# The gauge-fixing inline measurements and their aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_coulgauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_gfix_aggregate.cpp
)
