# The Schroedinger-functional correlators against a dense solve of the free
# problem, their gauge invariance and the solve count.
tamrik_add_gtest(NAME schrfun_sfpcac_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfpcac_test.cpp
  LIBS cg_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)
