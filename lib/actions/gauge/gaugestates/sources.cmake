# Gauge states: the state roots, the simple and periodic kinds, the factory,
# reader and registration.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/connect_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugestates.cpp
)
