# Tests of the conjugate-gradient kernels and solvers. cg_test_support (the
# Wilson actions by name, solver groups, gathered fields) also serves the
# propagator tests.
add_library(cg_test_support INTERFACE)
target_include_directories(cg_test_support INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(cg_test_support INTERFACE fermbase_test_ops)

tamrik_add_gtest(NAME invert_cg_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cg_test.cpp
  LIBS cg_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 240)
