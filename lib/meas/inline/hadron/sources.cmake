# The measurement shell and the source measurements.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_make_source_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_make_source_ferm_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_stag_to_wils.cpp
)
# The Wilson-type hadron measurements and their registration.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_hadron_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spectrum_params_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spectrum_props_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_hadspec_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_mesonspec_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_static_light_spec_w.cpp
)
# The propagator measurements.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/prop_meas_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_propagator_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_propagator_ferm_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_sink_smear_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_qpropadd_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_qpropharl_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_fermstate_w.cpp
)
# The sequential-source measurement and the loop-back test.
target_sources(tamriklib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/inline_seqsource_w.cpp ${CMAKE_CURRENT_LIST_DIR}/inline_seqprop_test_w.cpp)
# The three-point, building-block and vertex measurements.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/link_meas_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_bar3ptfn_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_npr_vertex_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_building_blocks_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_noisy_building_blocks_w.cpp
)
# The stochastic operator measurements, their records and diluted quarks.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stoch_operator_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diluted_quarks_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_stoch_meson_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_stoch_baryon_w.cpp
)
# The residual-mass measurement of the domain-wall propagators.
target_sources(tamriklib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/inline_mres_w.cpp)
