# Tests of the boundary conditions and field states, and of the gluonic
# measurements seeing the links through their gauge state.
tamrik_add_gtest(NAME fermbase_bc_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bc_state_test.cpp
  LIBS tamrik_physics_fixture tamrik_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

# Its own process: the factories must start empty.
tamrik_add_gtest(NAME fermbase_registration_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp
  LIBS tamriklib fenn_test_main
  RANKS 1 TIMEOUT 60)

tamrik_add_gtest(NAME fermbase_stout_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stout_state_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 180)

# The program measuring through the stout and Schroedinger-functional gauge
# states: the same output on 1 and 4 ranks.
tamrik_mpiexec_command(_states_launch @N@)
list(JOIN _states_launch "|" _states_launch_s)
set(_states_blocks
  "/tamrik/InlineObservables/elem[1]"
  "/tamrik/InlineObservables/elem[2]"
  "/tamrik/InlineObservables/elem[3]"
  "/tamrik/InlineObservables/elem[4]")
list(JOIN _states_blocks "|" _states_blocks_s)
add_test(NAME states_run_same_on_4_ranks
         COMMAND ${CMAKE_COMMAND}
           "-DLAUNCH=${_states_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
           "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DINPUT=${CMAKE_CURRENT_LIST_DIR}/states_run.xml"
           "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/states_run" "-DRANKS=4" "-DTOL=1e-12" "-DPATHS=${_states_blocks_s}"
           -P ${CMAKE_CURRENT_LIST_DIR}/../../../../meas/inline/glue/tests/SameOnRanks.cmake)
set_tests_properties(states_run_same_on_4_ranks PROPERTIES TIMEOUT 240 LABELS "unit;mpi;program"
  ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS 4)
