tamrik_add_gtest(NAME physics_fixture_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixture_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 4 TIMEOUT 60)
