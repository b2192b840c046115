# Wilson loops and the field strength against link-by-link oracles; the
# plaquette and start-up tests of this folder are listed with the driver's.
tamrik_add_gtest(NAME glue_loops_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/loops_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4
  TIMEOUT 180)
