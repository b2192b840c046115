# Tests of the momentum projection; its fatal paths are registered with the
# hadron kernels' (lib/meas/hadron/tests).
tamrik_add_gtest(NAME ft_sftmom
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sftmom_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 120)
