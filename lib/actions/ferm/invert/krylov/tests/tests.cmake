# The multi-shift CG, the five-dimensional CG, its solvers and propagator
# solvers, and the five-dimensional hopping term, against residuals and
# reference solves computed by the test.
tamrik_add_gtest(NAME invert_krylov
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/krylov_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)
