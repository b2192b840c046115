# SCHROEDINGER_FUNCTIONAL_PCAC through the measurement factory on 1, 2 and 4
# nodes (the runs on 2 and 4 nodes compare their numbers with the one-node
# run's), and its refused inputs: status 1 on every rank and the reason.
set(_sfpcac_tests ${CMAKE_CURRENT_LIST_DIR})
tamrik_add_gtest(NAME sfpcac_measurement
  SOURCES ${_sfpcac_tests}/sfpcac_meas_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(sfpcac_measurement PRIVATE ${_sfpcac_tests}/../../glue/tests)
target_compile_definitions(sfpcac_measurement PRIVATE SFPCAC_VALUES_DIR="${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(sfpcac_measurement.np1 PROPERTIES FIXTURES_SETUP sfpcac_one_node)
set_tests_properties(sfpcac_measurement.np2 sfpcac_measurement.np4 PROPERTIES FIXTURES_REQUIRED sfpcac_one_node)

add_executable(sfpcac_fatal ${_sfpcac_tests}/sfpcac_fatal.cpp)
target_link_libraries(sfpcac_fatal PRIVATE tamriklib)
target_include_directories(sfpcac_fatal PRIVATE ${_sfpcac_tests}/../../glue/tests)
foreach(entry
    "x0_range|sfpcac: Z_A computation requires 1 <= x0,y0 <= Lt-2 = 6: x0,y0=7 1"
    "y0_range|sfpcac: Z_A computation requires 1 <= x0,y0 <= Lt-2 = 6: x0,y0=3 0"
    "x0_before_y0|sfpcac: Z_A computation requires x0 > y0: x0,y0=2 3"
    "decay_dir|InlineSFpcacParams: Caught Exception reading XML: decay_dir = 5 is outside 0..3"
    "decay_dir_short|sfpcac: the boundary condition's last slice 6 lies beyond the 4 slices of decay direction 0"
    "not_sf|SCHROEDINGER_FUNCTIONAL_PCAC: caught dynamic cast error"
    "version|TamrikProp parameter version 3 unsupported."
    "missing_gauge|SCHROEDINGER_FUNCTIONAL_PCAC: map call failed: NamedObjectMap::get : unknown id = nothere"
    "unconverged|sfpcac: a solve did not converge: n_count = 3, resid = 0.5"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME sfpcac_fatal_${case}.np${n} COMMAND sfpcac_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE "${line}" STREAM stderr)
  endforeach()
endforeach()
# An action the factory does not know: its key list, then the measurement's
# line, and the job ends instead of reporting success.
foreach(n 1 4)
  tamrik_add_fatal_test(NAME sfpcac_fatal_unknown_action.np${n} COMMAND sfpcac_fatal unknown_action
    RANKS ${n} STATUS 1 FIRST_LINE_REGEX "^Couldnt find key BOGUS in the map: $" STREAM stderr
    EXPECT "1#SCHROEDINGER_FUNCTIONAL_PCAC: caught exception with fermion action: Factory error: unknown identifier: id = BOGUS"
           "0#SCHROEDINGER_FUNCTIONAL_PCAC: ran successfully")
  tamrik_add_fatal_test(NAME sfpcac_fatal_missing_group.np${n} COMMAND sfpcac_fatal missing_group
    RANKS ${n} STATUS 1 FIRST_LINE_REGEX "^InlineSFpcacParams: Caught Exception reading XML: .*SFpcac.*$"
    STREAM stderr)
endforeach()
