# The spectrum measurements through the measurement factory, on 1, 2 and 4
# nodes; the runs on 2 and 4 nodes compare their numbers with the one-node
# run's. Refused inputs: status 1 and the first line of the reason.
set(_spectrum_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME spectrum_measurements
  SOURCES ${_spectrum_tests}/spectrum_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4
  TIMEOUT 300)
target_include_directories(spectrum_measurements PRIVATE
  ${_spectrum_tests}/../../../hadron/tests ${_spectrum_tests}/../../glue/tests ${_spectrum_tests}/../../../gfix/tests)
target_compile_definitions(spectrum_measurements PRIVATE SPECTRUM_VALUES_DIR="${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(spectrum_measurements.np1 PROPERTIES FIXTURES_SETUP spectrum_one_node)
set_tests_properties(spectrum_measurements.np2 spectrum_measurements.np4 PROPERTIES FIXTURES_REQUIRED spectrum_one_node)
