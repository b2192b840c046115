# Tests of the eigenvalue measurements and the eigen-information record.
set(_inline_eig_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME eig_info_test
  SOURCES ${_inline_eig_tests}/eigeninfo_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 TIMEOUT 60)
