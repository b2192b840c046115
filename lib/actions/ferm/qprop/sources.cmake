# Propagator solvers of the actions, the twelve-solve propagator driver and
# the quark spin type.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fermact_qprop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermact_qprop_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quarkprop4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quark_spin_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/staggered_qprop.cpp
)
# The domain-wall propagator solver and the propagator with its currents.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dwf_fermact_qprop_array_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dwf_quarkprop4_w.cpp
)
