# The gluonic and gauge-fixing measurements: their runs through the
# measurement factory, their fatal paths, and whole-program runs whose output
# must not depend on the number of ranks.
set(_glue_inline_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_mpiexec_command(_glue_launch @N@)
list(JOIN _glue_launch "|" _glue_launch_s)
set(_glue_blocks
  "/tamrik/Observables"
  "/tamrik/InlineObservables/elem[1]"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Input"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Observables"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Gauge_fixing_parameters"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Gfix_observables"
  "/tamrik/InlineObservables/elem[3]/CoulGauge/Gauge_fixing_parameters"
  "/tamrik/InlineObservables/elem[3]/CoulGauge/Gfix_observables"
  "/tamrik/InlineObservables/elem[4]"
  "/tamrik/InlineObservables/elem[5]")
list(JOIN _glue_blocks "|" _glue_blocks_s)
add_test(NAME glue_run_same_on_4_ranks
         COMMAND ${CMAKE_COMMAND}
           "-DLAUNCH=${_glue_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
           "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DINPUT=${_glue_inline_tests}/glue_run.xml"
           "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/glue_run" "-DRANKS=4" "-DTOL=1e-12" "-DPATHS=${_glue_blocks_s}"
           -P ${_glue_inline_tests}/SameOnRanks.cmake)
set_tests_properties(glue_run_same_on_4_ranks PROPERTIES TIMEOUT 240 LABELS "unit;mpi;program"
  ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS 4)

tamrik_add_gtest(NAME glue_measurements_test
  SOURCES ${_glue_inline_tests}/measurements_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4
  TIMEOUT 240)
target_include_directories(glue_measurements_test PRIVATE ${_glue_inline_tests}/../../../gfix/tests)
