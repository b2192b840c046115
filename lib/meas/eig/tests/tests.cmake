# Tests of the eigensolvers against operators whose spectrum is known.
set(_eig_tests ${CMAKE_CURRENT_LIST_DIR})
add_library(eig_test_support INTERFACE)
target_include_directories(eig_test_support INTERFACE ${_eig_tests})
target_link_libraries(eig_test_support INTERFACE tamrik_physics_fixture)

tamrik_add_gtest(NAME eig_basics_test
  SOURCES ${_eig_tests}/gramschm_jacobi_test.cpp
  LIBS eig_test_support fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

# Thousands of global sums: on 8 ranks of a loaded machine they take minutes,
# so the solvers run on up to 4 (the basics above cover 8).
tamrik_add_gtest(NAME eig_solvers_test
  SOURCES ${_eig_tests}/ritz_test.cpp
  LIBS eig_test_support fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

# Fatal paths: status 1 and the reason, on every rank.
add_executable(eig_fatal_driver ${_eig_tests}/eig_fatal_driver.cpp)
target_link_libraries(eig_fatal_driver PRIVATE eig_test_support tamriklib)
set(_eig_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
foreach(entry
    "ks_no_convergence|n_max_KS reached with no convergence"
    "jacobi_sweeps|too many Jacobi iterations: 1"
    "ks_neig_zero|n_eig must be > 0. it is 0"
    "ks_lambda_small|lambda_H is too small to hold n_eig [+] n_dummy values"
    "fix_sizes|lambda and ev_psi arrays must have same size"
    "ritz_zero_start|Ritz: the vector vanishes on the operator's subset"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME eig_fatal_${case} COMMAND eig_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_eig_prefix}${line}$" STREAM stderr)
endforeach()
# An iteration limit reached without convergence is a failure, on every rank.
tamrik_add_fatal_test(NAME eig_fatal_ritz_iteration_limit COMMAND eig_fatal_driver ritz_iteration_limit
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^too many CG/Ritz iterations: n_count=0, rsd_r =" STREAM stderr)
tamrik_add_fatal_test(NAME eig_fatal_ritzcg_iteration_limit COMMAND eig_fatal_driver ritzcg_iteration_limit
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^too many CG/Ritz iterations: n_count=3, rsd_r =" STREAM stderr)
