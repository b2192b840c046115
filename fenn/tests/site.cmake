# Tests of the site types, expression trees, fields and reductions.
tamrik_add_gtest(NAME fenn_site_types SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_types_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_field_identities SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_identities_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_field_subsets SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_subsets_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 4)
tamrik_add_gtest(NAME fenn_field_elementwise SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_elementwise_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_field_reduce SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_reduce_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 180)

add_executable(fenn_field_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/field_fatal_driver.cpp)
target_link_libraries(fenn_field_fatal_driver PRIVATE fenn)
set(fenn_field_fatal_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
foreach(run "division;2;integer division by zero in a lattice expression"
            "remainder;2;integer remainder by zero in a lattice expression"
            "scalar-division;1;integer division by zero in a lattice expression"
            "shift;1;shift count 32 out of range in a lattice expression"
            "array-sizes;2;innerProductReal: the second array holds 2 fields, fewer than the 3 of the first"
            "unmade-set;2;sumMulti: the set colours 0 sites, this node has 256. was the set made for this layout.")
  list(GET run 0 what)
  list(GET run 1 ranks)
  list(GET run 2 text)
  tamrik_add_fatal_test(NAME fenn_field_fatal_${what} COMMAND fenn_field_fatal_driver ${what} RANKS ${ranks}
                        STATUS 1 FIRST_LINE_REGEX "${fenn_field_fatal_prefix}${text}$" STREAM stderr)
endforeach()

# Combinations of site types without a rule do not compile.
foreach(run "0;allowed;" "1;spin-vector-times-spin-vector;no match for .operator\\*."
            "2;colour-vector-times-fermion;no match for .operator\\*."
            "3;vector-times-matrix;no match for .operator\\*."
            "4;field-into-scalar;no match for .operator=."
            "5;trace-of-vector;no matching function for call to .trace"
            "6;complex-remainder;no match for .operator%.")
  list(GET run 0 case)
  list(GET run 1 what)
  list(GET run 2 expect)
  add_test(NAME fenn_site_rejected_${what}
           COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DINCLUDE=${PROJECT_SOURCE_DIR}/fenn/include
                   -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/site_rejected.cpp -DCASE=${case} "-DEXPECT=${expect}"
                   -P ${CMAKE_CURRENT_LIST_DIR}/SiteRejected.cmake)
  set_tests_properties(fenn_site_rejected_${what} PROPERTIES TIMEOUT 120 LABELS unit)
endforeach()
tamrik_add_gtest(NAME fenn_field_assign SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_assign_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_field_traces SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_traces_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
# The sanitizers reserve address space of their own: no cap on it there.
if(NOT TAMRIK_SANITIZE)
  tamrik_add_output_test(NAME fenn_field_fatal_allocation RANKS 1 STATUS 1 STREAM stderr
    COMMAND fenn_field_fatal_driver allocation
    EXPECT "1#Unable to allocate memory in allocate()" "1#Allocation failed in OLattice alloc_mem")
endif()
