# Link and quark smearing, covariant displacements and derivatives, and the
# factories through which sources, sinks and measurements choose them.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/smear_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/staples.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_sweeps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ape_smear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hyp_smear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stout_smear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ape_link_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hyp_link_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_link_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stout_link_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_smearing_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaus_smear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_smear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaus_quark_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_quark_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quark_smearing_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_quark_displacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deriv_quark_displacement_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stag_displacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quark_displacement_aggregate.cpp
)

# The APE-fuzzed Wilson loops of the glue folders are built on the APE
# kernel above and listed here with it.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../glue/fuzwilp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../inline/glue/inline_fuzwilp.cpp
)
