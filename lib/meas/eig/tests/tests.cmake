# Tests of the eigensolvers against operators whose spectrum is known.
set(_eig_tests ${CMAKE_CURRENT_LIST_DIR})
add_library(eig_test_support INTERFACE)
target_include_directories(eig_test_support INTERFACE ${_eig_tests})
target_link_libraries(eig_test_support INTERFACE tamrik_physics_fixture)

tamrik_add_gtest(NAME eig_basics_test
  SOURCES ${_eig_tests}/gramschm_jacobi_test.cpp
  LIBS eig_test_support fenn_test_main
  RANKS 1 2 4 TIMEOUT 120)

tamrik_add_gtest(NAME eig_solvers_test
  SOURCES ${_eig_tests}/ritz_test.cpp
  LIBS eig_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)
