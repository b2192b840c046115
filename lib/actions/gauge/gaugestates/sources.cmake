# Gauge states: the state roots, the simple, periodic and stout kinds, the factory,
# reader and registration.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/connect_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugestates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stout_state_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stout_gauge_state.cpp
)
