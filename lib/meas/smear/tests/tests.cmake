# Tests of the smearings, displacements and the fuzzed Wilson loops.
set(_smear_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME smear_link_test
  SOURCES ${_smear_tests}/link_smear_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

tamrik_add_gtest(NAME smear_quark_test
  SOURCES ${_smear_tests}/quark_smear_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

tamrik_add_gtest(NAME smear_displace_test
  SOURCES ${_smear_tests}/displace_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

# The fuzzed Wilson loops of the glue folder, on the APE kernel above.
tamrik_add_gtest(NAME glue_fuzwilp_test
  SOURCES ${_smear_tests}/../../glue/tests/fuzwilp_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(glue_fuzwilp_test PRIVATE ${_smear_tests})
