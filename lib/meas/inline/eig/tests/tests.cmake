# Tests of the eigenvalue measurements and the eigen-information record.
set(_inline_eig_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME eig_info_test
  SOURCES ${_inline_eig_tests}/eigeninfo_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 TIMEOUT 60)

# The measurements against the dense matrix of gamma_5 D_w.
tamrik_add_gtest(NAME eig_meas_test
  SOURCES ${_inline_eig_tests}/inline_eig_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 4 TIMEOUT 600)
target_include_directories(eig_meas_test PRIVATE ${_inline_eig_tests}/../../../../actions/ferm/linop/tests)
