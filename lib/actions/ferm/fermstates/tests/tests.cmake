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

# Smearings the states refuse, through the measurements that make them: a
# weight that leaves links not finite, more levels than a node can keep
# (refused before any is allocated: a short timeout says so), a negative
# count. Status 1 and the reason on every rank count.
add_executable(stout_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/stout_fatal_driver.cpp)
target_link_libraries(stout_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)
set(_stout_fatal "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  stout smearing: n_smear = 100000000 keeps [0-9]+ link fields")
set(_stout_memory "${_stout_fatal} of [0-9]+ sites, which need at least [0-9.]+ GiB; this node has [0-9.]+ GiB of memory$")
set(_stout_nan "stout smearing: rho = 1e\\+300 and n_smear = 1 give links that are not finite$")
foreach(entry
    "stout_rho_huge|^APPLY_FERM_STATE: map call failed: ${_stout_nan}"
    "slic_rho_huge|^APPLY_FERM_STATE: map call failed: ${_stout_nan}"
    "gauge_rho_huge|^PLAQUETTE: map call failed: ${_stout_nan}"
    "stout_n_smear_huge|${_stout_memory}"
    "slic_n_smear_huge|${_stout_memory}"
    "gauge_n_smear_huge|${_stout_memory}"
    "stout_n_smear_negative|^APPLY_FERM_STATE: map call failed: Failed to read stout action XML: n_smear = -1 is negative$"
    "gauge_n_smear_negative|^PLAQUETTE: map call failed: Failed to read stout action XML: n_smear = -1 is negative$")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME stout_fatal_${case}.np${n} COMMAND stout_fatal_driver ${case}
      RANKS ${n} STATUS 1 TIMEOUT 30 FIRST_LINE_REGEX "${line}" STREAM stderr)
  endforeach()
endforeach()
