# Tests of the propagator drivers and the quark spin type, with test actions
# whose solvers are known exactly.
tamrik_add_gtest(NAME qprop_quarkprop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/quarkprop_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)
