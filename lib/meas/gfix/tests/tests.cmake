# The axial gauge and the relaxation gauge fixing against their defining
# properties.
tamrik_add_gtest(NAME gfix_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gfix_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4
  TIMEOUT 240)

