# The staggered source and propagator measurements through the measurement
# factory, and their refusals (status 1 and the first line of the reason).
set(_hadron_s_tests ${CMAKE_CURRENT_LIST_DIR})
tamrik_add_gtest(NAME propagator_stag_test
  SOURCES ${_hadron_s_tests}/propagator_stag_test.cpp
  LIBS staggered_test_oracle fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

add_executable(propagator_stag_fatal ${_hadron_s_tests}/propagator_stag_fatal.cpp)
target_link_libraries(propagator_stag_fatal PRIVATE tamriklib)
foreach(entry
    "no_fermstate|Error: FermState group not found"
    "kg_no_fermstate|Error: FermState group not found"
    "duplicate_prop|PROPAGATOR_STAG: error creating prop: NamedObjectMap::create : duplicate id = p"
    "prop_as_source|PROPAGATOR_STAG: error extracting source_header: No appropriate header found"
    "u0_zero|AsqtadFermActParams: u0 = 0 cannot be used: the staple weights divide by it"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME propagator_stag_fatal_${case} COMMAND propagator_stag_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# A Wilson-type action: the staggered keys listed, then the refusal.
tamrik_add_fatal_test(NAME propagator_stag_fatal_wilson COMMAND propagator_stag_fatal wilson
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key WILSON in the map: $" STREAM stderr
  EXPECT "1#Available Keys are : " "1#ASQTAD" "1#KLEIN_GORDON" "1#Error: no fermact found")
# A boundary of three entries: refused by the action's reader, reported on
# the console, then the refusal.
tamrik_add_fatal_test(NAME propagator_stag_fatal_boundary_three COMMAND propagator_stag_fatal boundary_three
  RANKS 2 STATUS 1 STREAM stdout
  EXPECT "1#PROPAGATOR_STAG: caught exception around quarkprop: SimpleFermBCParams: boundary has 3 entries, 4 are needed")
# Too few iterations: the solver's warning and the refusal, status 1.
tamrik_add_fatal_test(NAME propagator_stag_fatal_no_convergence COMMAND propagator_stag_fatal no_convergence
  RANKS 2 STATUS 1
  FIRST_LINE_REGEX "^(Nonconvergence Warning|Fenn .* fatal error:  no convergence in the inverter)$" STREAM stderr)

# SPECTRUM_S through the factory: free-field channels against dense inverses
# and PROPAGATOR_STAG, gauge invariance of every channel.
tamrik_add_gtest(NAME spectrum_s_test
  SOURCES ${_hadron_s_tests}/spectrum_s_test.cpp
  LIBS staggered_test_oracle fenn_test_main
  RANKS 1 2 4 TIMEOUT 600)

# Refused SPECTRUM_S inputs and correlator calls: status 1 and the reason, on
# two nodes.
add_executable(spectrum_s_fatal ${_hadron_s_tests}/spectrum_s_fatal.cpp)
target_link_libraries(spectrum_s_fatal PRIVATE tamriklib)
foreach(entry
    "nrow|SPECTRUM_S: nrow = 4 4 4 4 is not the lattice 6 6 6 4"
    "nrow_three|Caught Exception reading XML: nrow has 3 entries, 4 are needed"
    "t_srce_time|SPECTRUM_S: t_srce[3] = 2: every source sits on time slice 0, so the correlators start there; give 0"
    "rsdcg_zero|read: invalid SysSolverCGParams::RsdCG = 0"
    "fuzz_width_zero|SPECTRUM_S: fuzz_width = 0 must be at least 1 for fuzzing"
    "shift_kind|Shift type 4 unsupported."
    "corner_index|src_index out of range 16"
    "delta_entry|Delta must be made up of either zeros or ones. Element 1 has value 2"
    "baryon_t0|baryon_s: source time 4 is outside 0..3"
    "corr_extent|staggered_hadron_corr: time extent 8 differs from the lattice's 4")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME spectrum_s_fatal_${case} COMMAND spectrum_s_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# A tadpole factor of zero: every staple weight divides by it.
foreach(n 1 4)
  tamrik_add_fatal_test(NAME spectrum_s_fatal_u0_zero.np${n} COMMAND spectrum_s_fatal u0_zero
    RANKS ${n} STATUS 1 FIRST_LINE "SPECTRUM_S: u0 = 0 cannot be used: the staple weights divide by it" STREAM stderr)
endforeach()
# A shift that is not gauge covariant with the gauge-invariant sources: the
# report names the routine, the choices and the reason.
tamrik_add_fatal_test(NAME spectrum_s_fatal_not_gauge_invariant
  COMMAND spectrum_s_fatal not_gauge_invariant RANKS 2 STATUS 1 STREAM stderr
  FIRST_LINE_REGEX "^In compute_quark_propagator_s \\(non-fuzzed version\\) you used: ?$"
  EXPECT "1#  GAUGE_INVAR_LOCAL_SOURCE" "1#  gauge_shift=false"
         "1#GAUGE_INVAR_LOCAL_SOURCE needs gauge shifting")
tamrik_add_fatal_test(NAME spectrum_s_fatal_fuzz_width_missing
  COMMAND spectrum_s_fatal fuzz_width_missing RANKS 2 STATUS 1 STREAM stderr
  FIRST_LINE_REGEX "^Caught Exception reading XML: .*fuzz_width.*$")
# The runs on more ranks compare their channels with the one-rank run's.
target_compile_definitions(spectrum_s_test PRIVATE
  SPECTRUM_S_CHANNELS_FILE="${CMAKE_CURRENT_BINARY_DIR}/spectrum_s_channels.txt")
set_tests_properties(spectrum_s_test.np1 PROPERTIES FIXTURES_SETUP spectrum_s_one_rank)
set_tests_properties(spectrum_s_test.np2 spectrum_s_test.np4 PROPERTIES
  FIXTURES_REQUIRED spectrum_s_one_rank)
