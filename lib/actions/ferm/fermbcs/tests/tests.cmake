# The twisted and Schroedinger-functional boundary conditions against their
# formulas, the twisted links under the Wilson operator, and the refused
# inputs of every condition and state (each must end the job).
tamrik_add_gtest(NAME fermbcs_schr_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schr_bc_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

tamrik_add_gtest(NAME fermbcs_twisted_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/twisted_bc_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)
