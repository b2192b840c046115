# Tests of the hadron contraction kernels and the momentum projection's fatal
# paths. Every kernel is checked against constructions written in the tests
# (hadron_oracle.h), on 1, 2 and 4 nodes.
set(_hadron_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME hadron_mesons
  SOURCES ${_hadron_tests}/mesons_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 180)

tamrik_add_gtest(NAME hadron_baryons
  SOURCES ${_hadron_tests}/baryons_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 240)

tamrik_add_gtest(NAME hadron_currents
  SOURCES ${_hadron_tests}/currents_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 180)

tamrik_add_gtest(NAME hadron_static
  SOURCES ${_hadron_tests}/static_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 180)

tamrik_add_gtest(NAME hadron_gauge
  SOURCES ${_hadron_tests}/gauge_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 180)

tamrik_add_gtest(NAME hadron_spin_insertion
  SOURCES ${_hadron_tests}/spin_insertion_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 TIMEOUT 120)

# Refused inputs: status 1 and the first line of the reason, on two nodes.
add_executable(hadron_fatal_driver ${_hadron_tests}/hadron_fatal_driver.cpp)
target_link_libraries(hadron_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
set(_hadron_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
foreach(entry
    "sftmom_avg_offset|SftMom: averaging of equivalent momenta cannot take a non-zero momentum offset: the shifted momenta of a class are no longer equivalent"
    "sftmom_origin_size|SftMom: the phase origin has 3 entries, 4 are needed"
    "sftmom_offset_size|SftMom: the momentum offset has 3 entries, 4 are needed"
    "sftmom_radius|SftMom: mom2_max = 1073741824 is too large: the momentum box would hold more than 16777216 vectors"
    "curcor_1|no_vec_cur must be 2 or 3 or 4"
    "curcor_5|no_vec_cur must be 2 or 3 or 4"
    "curcor_no_decay|curcor2: the projection has no decay direction \\(-1\\); the currents need one"
    "qlqlpot_times|QlQlPOT: Sources must be at the same time slice, not t = 2 and t = 5"
    "qlbar_source|Qlbar: source coordinate 3 = 8 is outside the lattice \\(0..7\\)"
    "qll_no_momenta|Qll: the projection has no momenta, so there is nothing to write"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME hadron_fatal_${case} COMMAND hadron_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_hadron_prefix}${line}$")
endforeach()
foreach(entry "cgk_0|Cgk: invalid k=0" "cgk_4|Cgk: invalid k=4" "cg4gk_-1|Cg4gk: invalid k=-1" "cgknr_5|Cgk: invalid k=5")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME hadron_fatal_${case} COMMAND hadron_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
