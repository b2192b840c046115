# Tests of the boundary conditions and field states, and of the gluonic
# measurements seeing the links through their gauge state.
tamrik_add_gtest(NAME fermbase_bc_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bc_state_test.cpp
  LIBS tamrik_physics_fixture tamrik_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

# Its own process: the factories must start empty.
tamrik_add_gtest(NAME fermbase_registration_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp
  LIBS tamriklib fenn_test_main
  RANKS 1 TIMEOUT 60)

tamrik_add_gtest(NAME fermbase_stout_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stout_state_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 180)
