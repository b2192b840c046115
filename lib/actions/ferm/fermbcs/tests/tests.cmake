# The twisted and Schroedinger-functional boundary conditions against their
# formulas, the twisted links under the Wilson operator, and the refused
# inputs of every condition and state (each must end the job).
tamrik_add_gtest(NAME fermbcs_schr_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schr_bc_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

tamrik_add_gtest(NAME fermbcs_twisted_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/twisted_bc_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

add_executable(fermbcs_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/bc_fatal_driver.cpp)
target_link_libraries(fermbcs_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
foreach(entry
    "twisted_boundary|TwistedFermBCParams: Invalid size for boundary. Should be 4  but is 3"
    "twisted_phases|TwistedFermBCParams: Invalid size for phases_by_pi. Should be 3  but is 2"
    "twisted_dir|Invalid value in phases_dir, direction 2 should be between 0 and 3 but is 4"
    "schr_decay_dir|SchrSFGaugeBC: decay_dir = 5 is outside 0..3"
    "schr_extent|SchrSFGaugeBC: unsupported igluetmp = 3: loop_extent must be 1 or 2"
    "schr_extent_zero|SchrSFGaugeBC: unsupported igluetmp = 0: loop_extent must be 1 or 2"
    "chromomag_extent_zero|SchrChromoMagGaugeBC: unsupported igluetmp = 0: loop_extent must be 1 or 2"
    "schr_ferm_extent_zero|SchrSFGaugeBC: unsupported igluetmp = 0: loop_extent must be 1 or 2"
    "dirichlet_ferm_extent_zero|SchrFermBCParams: unsupported igluetmp = 0: loop_extent must be 1 or 2"
    "schr_extent_too_long|SchrSFGaugeBC: loop_extent = 2 needs at least 4 slices in decay_dir 2, the lattice has 3"
    "chromomag_decay_dir|SchrChromoMagGaugeBC: decay_dir = -1 is outside 0..3"
    "schr_ferm_theta|SchrFermBCParams: theta has 2 entries, 3 are needed"
    "startup_unsupported|gaugeStartup: Configuration type is unsupported."
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME fermbcs_fatal_${case} COMMAND fermbcs_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# Five-dimensional fields: the core's fatal error on every rank.
tamrik_add_fatal_test(NAME fermbcs_fatal_schr_ferm_5d COMMAND fermbcs_fatal_driver schr_ferm_5d
  RANKS 2 STATUS 1
  EXPECT "1#~Fenn m0,n2@[^ ]* fatal error:  not implemented" "1#~Fenn m1,n2@[^ ]* fatal error:  not implemented")
tamrik_add_fatal_test(NAME fermbcs_fatal_schr_too_many_links COMMAND fermbcs_fatal_driver schr_too_many_links
  RANKS 2 STATUS 1
  EXPECT "1#~Fenn m0,n2@[^ ]* fatal error:  copyFixedLinks: 5 link fields, the condition covers 4 directions"
         "1#~Fenn m1,n2@[^ ]* fatal error:  copyFixedLinks: 5 link fields, the condition covers 4 directions")
