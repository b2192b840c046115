# Tests of the hopping kernel and the Wilson operators.
set(_linop_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME linop_hopping_kernel
  SOURCES ${_linop_tests}/hopping_kernel_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)
