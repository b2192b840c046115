# Tests of the Wilson actions, their parameters and registration.
set(_fermacts_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME fermacts_wilson
  SOURCES ${_fermacts_tests}/wilson_fermact_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 4 TIMEOUT 120)

add_executable(wilson_fatal_driver ${_fermacts_tests}/wilson_fatal_driver.cpp)
target_link_libraries(wilson_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)

# Each refusal ends the job with status 1 on every rank, the reason printed
# once by the primary node.
foreach(kind params_both action_both clover_both)
  tamrik_add_fatal_test(NAME wilson_fatal_${kind} COMMAND wilson_fatal_driver ${kind}
    RANKS 2 STATUS 1 FIRST_LINE "Error: found both a Kappa and a Mass tag")
endforeach()
tamrik_add_fatal_test(NAME wilson_fatal_params_neither COMMAND wilson_fatal_driver params_neither
  RANKS 2 STATUS 1 FIRST_LINE "Error: neither Mass or Kappa found")
tamrik_add_fatal_test(NAME wilson_fatal_action_xi0_zero COMMAND wilson_fatal_driver action_xi0_zero
  RANKS 2 STATUS 1 FIRST_LINE "AnisoParam_t: xi_0 = 0 is not positive")
tamrik_add_fatal_test(NAME wilson_fatal_action_nu_negative COMMAND wilson_fatal_driver action_nu_negative
  RANKS 2 STATUS 1 FIRST_LINE "AnisoParam_t: nu = -1 is not positive")
tamrik_add_fatal_test(NAME wilson_fatal_dslash_xi0_zero COMMAND wilson_fatal_driver dslash_xi0_zero
  RANKS 2 STATUS 1 FIRST_LINE "WilsonDslash: error: anisotropy xi_0 = 0, nu = 1: both must be positive")
tamrik_add_fatal_test(NAME wilson_fatal_fbc_null COMMAND wilson_fatal_driver fbc_null
  RANKS 2 STATUS 1 FIRST_LINE "WilsonDslash: error: fbc is null")

# The clover, parity-breaking Wilson and Hamber-Wu actions by name, and
# their refused inputs; the smeared states' twist seen by the propagator.
tamrik_add_gtest(NAME fermacts_variants
  SOURCES ${_fermacts_tests}/wilson_variants_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 4 TIMEOUT 180)

add_executable(variants_fatal_driver ${_fermacts_tests}/variants_fatal_driver.cpp)
target_link_libraries(variants_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)
tamrik_add_fatal_test(NAME variants_fatal_parwilson_aniso COMMAND variants_fatal_driver parwilson_aniso
  RANKS 2 STATUS 1 FIRST_LINE "Error: PARWILSON: AnisoParam is not supported by this action")
tamrik_add_fatal_test(NAME variants_fatal_parwilson_herm COMMAND variants_fatal_driver parwilson_herm
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "gamma5HermLinOp not implemented yet for this action")
tamrik_add_fatal_test(NAME variants_fatal_hamberwu_aniso COMMAND variants_fatal_driver hamberwu_aniso
  RANKS 2 STATUS 1 FIRST_LINE "UnprecHamberWuFermAct::linOp - currently no aniso support")
tamrik_add_fatal_test(NAME variants_fatal_hamberwu_u0_zero COMMAND variants_fatal_driver hamberwu_u0_zero
  RANKS 2 STATUS 1 FIRST_LINE "UnprecHamberWuFermAct: u0 = 0 must be positive")
tamrik_add_fatal_test(NAME variants_fatal_polycheb_degree0 COMMAND variants_fatal_driver polycheb_degree0
  RANKS 2 STATUS 1 FIRST_LINE "lpoly: the degree 0 must be at least 1")
tamrik_add_fatal_test(NAME variants_fatal_polycheb_no_aux COMMAND variants_fatal_driver polycheb_no_aux
  RANKS 2 STATUS 1 FIRST_LINE "POLYNOMIAL_CHEBYSHEV: Caught Exception reading params: No auxilliary action")
tamrik_add_fatal_test(NAME variants_fatal_multishift_targets COMMAND variants_fatal_driver multishift_targets
  RANKS 2 STATUS 1 FIRST_LINE "MdagMMultiSysSolverCG: shifts incompatible")
# The dense free staggered matrices the staggered tests compare with.
add_library(staggered_test_oracle INTERFACE)
target_include_directories(staggered_test_oracle INTERFACE ${_fermacts_tests})
target_link_libraries(staggered_test_oracle INTERFACE tamrik_physics_fixture)

# The staggered actions and operators against a dense inverse, their
# identities and the factories.
tamrik_add_gtest(NAME fermacts_staggered
  SOURCES ${_fermacts_tests}/staggered_fermact_test.cpp
  LIBS staggered_test_oracle fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)
# SLIC, registered on its own, refuses any state but a SLIC state in linOp.
foreach(kind slic_simple_state slic_stout_state slic_no_state)
  tamrik_add_fatal_test(NAME variants_fatal_${kind} COMMAND variants_fatal_driver ${kind}
    RANKS 2 STATUS 1 FIRST_LINE "Dynamic cast failed in Handle::cast()")
endforeach()
