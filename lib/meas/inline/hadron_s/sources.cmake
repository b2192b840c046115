# The staggered inline measurements and their group.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_make_source_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_propagator_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_sink_smear_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_apply_fermstate_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_hadron_aggregate_s.cpp
)

# The staggered spectrum: corner propagators, meson and baryon channels.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/util_compute_quark_prop_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util_compute_meson_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util_baryon_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_spectrum_s.cpp
)
