# Propagator solvers of the actions, the twelve-solve propagator driver and
# the quark spin type.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fermact_qprop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermact_qprop_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quarkprop4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quark_spin_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/staggered_qprop.cpp
)
