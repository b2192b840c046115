# Tests of the gauge-field kernels.
set(_gauge_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME gauge_site
  SOURCES ${_gauge_tests}/test_site.cpp
  LIBS tamriklib fenn_test_main fenn_test_fixtures
  RANKS 1 TIMEOUT 120)

tamrik_add_gtest(NAME gauge_fields
  SOURCES ${_gauge_tests}/test_fields.cpp
  LIBS tamriklib fenn_test_main fenn_test_fixtures
  RANKS 1 2 4 TIMEOUT 120)

tamrik_add_gtest(NAME gauge_stout
  SOURCES ${_gauge_tests}/test_stout.cpp
  LIBS tamriklib fenn_test_main fenn_test_fixtures
  RANKS 1 2 4 TIMEOUT 180)

add_executable(gauge_fatal_driver ${_gauge_tests}/gauge_fatal_driver.cpp)
target_link_libraries(gauge_fatal_driver PRIVATE tamriklib fenn_test_fixtures)

# The node prefix of a fatal message: "Fenn m<node>,n<nodes>@<host> fatal error: ".
set(_gauge_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")

# Every rank reports the violated unitarity, not only the one holding the link.
foreach(kind perturbed nan inf det)
  tamrik_add_fatal_test(NAME gauge_fatal_unitarity_${kind}.np2 COMMAND gauge_fatal_driver unitarity_${kind}
    RANKS 2 STATUS 1 LABELS mpi
    EXPECT "1#~Fenn m0,n2@[^ ]* fatal error:  Unitarity violated"
           "1#~Fenn m1,n2@[^ ]* fatal error:  Unitarity violated")
endforeach()

tamrik_add_fatal_test(NAME gauge_fatal_unitarity_perturbed.np1 COMMAND gauge_fatal_driver unitarity_perturbed
  RANKS 1 STATUS 1 FIRST_LINE_REGEX "${_gauge_prefix}Unitarity violated$")
tamrik_add_fatal_test(NAME gauge_fatal_unitarity_short_array COMMAND gauge_fatal_driver unitarity_short_array
  RANKS 1 STATUS 1 FIRST_LINE_REGEX "${_gauge_prefix}unitarityCheck: the gauge field has 2 directions, 4 are needed$")
tamrik_add_fatal_test(NAME gauge_fatal_reunit_zero_column COMMAND gauge_fatal_driver reunit_zero_column
  RANKS 2 STATUS 1
  FIRST_LINE_REGEX "${_gauge_prefix}reunit: the matrix at site \\(0, 0, 0, 0\\) has a zero or non-finite column and cannot be reunitarised$")
tamrik_add_fatal_test(NAME gauge_fatal_reunit_mark_nan COMMAND gauge_fatal_driver reunit_mark_nan
  RANKS 1 STATUS 1
  FIRST_LINE_REGEX "${_gauge_prefix}reunit: the matrix at site \\(0, 0, 0, 0\\) has a zero or non-finite column and cannot be reunitarised$")
foreach(kind su2extract_index su2extract_negative sunfill_index su3proj_index)
  tamrik_add_fatal_test(NAME gauge_fatal_${kind} COMMAND gauge_fatal_driver ${kind}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_gauge_prefix}Trouble with SU2 subgroup index$")
endforeach()
tamrik_add_fatal_test(NAME gauge_fatal_su2extract_size COMMAND gauge_fatal_driver su2extract_size
  RANKS 2 STATUS 1 FIRST_LINE "su2Extract: return result invalid size")
foreach(kind expmat_unknown expmat_negative)
  tamrik_add_fatal_test(NAME gauge_fatal_${kind} COMMAND gauge_fatal_driver ${kind}
    RANKS 1 STATUS 1 FIRST_LINE_REGEX "${_gauge_prefix}unknown option$")
endforeach()
tamrik_add_fatal_test(NAME gauge_fatal_expsu3_violation COMMAND gauge_fatal_driver expsu3_violation
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_gauge_prefix}found some matrices violating unitarity$")
tamrik_add_fatal_test(NAME gauge_fatal_shift2_direction COMMAND gauge_fatal_driver shift2_direction
  RANKS 1 STATUS 1 FIRST_LINE_REGEX "${_gauge_prefix}shift2: direction 4 is outside 0..3$")
