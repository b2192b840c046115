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
