# Tests of the anisotropy record and the mass-kappa conversions.
tamrik_add_gtest(NAME io_param_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/param_test.cpp
  LIBS tamriklib fenn_test_main
  RANKS 1 2 TIMEOUT 60)
