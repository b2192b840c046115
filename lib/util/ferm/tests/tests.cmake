# Tests of the three-index tensors and the staggered spin-flavour operators.
tamrik_add_gtest(NAME ferm_tensors_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tensors_test.cpp
  LIBS tamriklib fenn_test_main
  RANKS 1 TIMEOUT 60)

tamrik_add_gtest(NAME ferm_stag_ops_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stag_ops_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(ferm_stag_ops_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../../meas/smear/tests)

tamrik_add_gtest(NAME ferm_transf_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transf_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 TIMEOUT 120)
