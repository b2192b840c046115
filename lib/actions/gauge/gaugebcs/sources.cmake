# Gauge boundary conditions: the simple, periodic and Schroedinger-functional kinds, the factory's
# reader and the registration aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/periodic_gaugebc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_gaugebc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugebc_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schr_gaugebc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schr_fixed_gaugebc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schr_gaugebc_env.cpp
)
