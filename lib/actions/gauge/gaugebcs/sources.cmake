# Gauge boundary conditions: the simple and periodic kinds, the factory's
# reader and the registration aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/periodic_gaugebc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_gaugebc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugebc_aggregate.cpp
)
