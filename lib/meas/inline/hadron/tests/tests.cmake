# The source measurements through the measurement factory, and their
# refusals.
set(_hadron_inline_tests ${CMAKE_CURRENT_LIST_DIR})
tamrik_add_gtest(NAME make_source_test
  SOURCES ${_hadron_inline_tests}/make_source_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

add_executable(make_source_fatal ${_hadron_inline_tests}/make_source_fatal.cpp)
target_link_libraries(make_source_fatal PRIVATE tamriklib)
foreach(entry
    "duplicate_id|MAKE_SOURCE: error message: NamedObjectMap::create : duplicate id = s"
    "bad_tsrce|POINT_SOURCE: t_srce[3] = 8 is outside the lattice (0..7)"
    "short_tsrce|PropSourceConst: Error reading source: t_srce not expected size"
    "missing_group|readXMLGroup: caught exception reading XML: XPath Query: Source did not return unique node. nodes returned = 0"
    "missing_gauge|MAKE_SOURCE: error extracting gauge field: NamedObjectMap::get : unknown id = nothere"
    "ferm_missing_gauge|MAKE_SOURCE_FERM: map call failed: NamedObjectMap::get : unknown id = nothere"
    "wall_tsource|WALL_SOURCE: t_source = 8 is outside the lattice (0..7 in direction 3)"
    "z2_tsource|RAND_Z2_WALL_SOURCE: t_source = -1 is outside the lattice (0..7 in direction 3)"
    "z2_decay|PropSourceConst: Error reading source: j_decay = 4 is outside 0..3"
    "zn_mask_zero|RAND_DILUTE_ZN_SOURCE: spatial_mask_size[0] = 0 must be at least 1"
    "zn_N0|RAND_DILUTE_ZN_SOURCE: N = 0 must be at least 1"
    "zn_mask_size|RAND_DILUTE_ZN_SOURCE: spatial mask size incorrect 1"
    "zn_color|RAND_DILUTE_ZN_SOURCE: color mask incorrect 6"
    "partial_dir|PARTIAL_WALL_SOURCE: invalid direction, dir=4"
    "partial_coord|PARTIAL_WALL_SOURCE: invalid coordinate, coord=8"
    "mom_size|MOMENTUM_VOLUME_SOURCE: wrong size of mom array: expected length=4"
    "mom_overflow|MOMENTUM_VOLUME_SOURCE: mom[0] = 46341 is beyond what the lattice holds: its smallest spatial extent 4 takes momentum components from -2 to 2"
    "mom_alias|MOMENTUM_VOLUME_SOURCE: mom[1] = -3 is beyond what the lattice holds: its smallest spatial extent 4 takes momentum components from -2 to 2"
    "point_version|Params: parameter version 3 unsupported."
    "header_version|PropSourceConst parameter version 4 unsupported."
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME make_source_fatal_${case}.np${n} COMMAND make_source_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE "${line}" STREAM stderr)
  endforeach()
endforeach()
# An unknown kind: the factory's list of keys, then the measurement's line.
tamrik_add_fatal_test(NAME make_source_fatal_unknown_type COMMAND make_source_fatal unknown_type
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key BOGUS in the map: $" STREAM stderr
  EXPECT "1#Available Keys are : " "1#MOMENTUM_VOLUME_SOURCE" "1#PARTIAL_WALL_SOURCE" "1#POINT_SOURCE"
         "1#RAND_Z2_WALL_SOURCE" "1#SHELL_SOURCE" "1#WALL_SOURCE"
         "1#MAKE_SOURCE: Caught Exception creating source: Factory error: unknown identifier: id = BOGUS")
tamrik_add_fatal_test(NAME make_source_fatal_ferm_point COMMAND make_source_fatal ferm_point
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key POINT_SOURCE in the map: $" STREAM stderr
  EXPECT "1#RAND_DILUTE_ZN_SOURCE" "0#WALL_SOURCE"
         "1#MAKE_SOURCE_FERM: Caught Exception creating source: Factory error: unknown identifier: id = POINT_SOURCE")
tamrik_add_fatal_test(NAME make_source_fatal_bad_params COMMAND make_source_fatal bad_params
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^InlineMakeSourceParams: Caught Exception reading XML: XPath Query: NamedObject did not return unique node.*$"
  STREAM stderr)

# The spectrum measurements through the measurement factory, on 1, 2 and 4
# nodes; the runs on 2 and 4 nodes compare their numbers with the one-node
# run's. Refused inputs: status 1 and the first line of the reason.
set(_spectrum_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME spectrum_measurements
  SOURCES ${_spectrum_tests}/spectrum_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4
  TIMEOUT 300)
target_include_directories(spectrum_measurements PRIVATE
  ${_spectrum_tests}/../../../hadron/tests ${_spectrum_tests}/../../glue/tests ${_spectrum_tests}/../../../gfix/tests)
target_compile_definitions(spectrum_measurements PRIVATE SPECTRUM_VALUES_DIR="${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(spectrum_measurements.np1 PROPERTIES FIXTURES_SETUP spectrum_one_node)
set_tests_properties(spectrum_measurements.np2 spectrum_measurements.np4 PROPERTIES FIXTURES_REQUIRED spectrum_one_node)

add_executable(spectrum_fatal_driver ${_spectrum_tests}/spectrum_fatal_driver.cpp)
target_link_libraries(spectrum_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)
target_include_directories(spectrum_fatal_driver PRIVATE
  ${_spectrum_tests}/../../../hadron/tests ${_spectrum_tests}/../../glue/tests ${_spectrum_tests}/../../../gfix/tests)
# Each entry is "<case>|<first line, as a regular expression>"; a trailing
# blank of a message does not survive the argument lists, so any is allowed.
foreach(entry
    "hadspec_version|Input parameter version 2 unsupported\\."
    "hadspec_negative_mom2|InlineHadSpecParams: Caught Exception reading XML: mom2_max = -1 is negative"
    "hadspec_t_source|Error!! t_source must be the same for all propagators"
    "hadspec_source_type|Error!! source_type must be the same in a pair"
    "hadspec_sink_type|Error!! sink_type must be the same in a pair"
    "hadspec_bc|Error!! bc must be the same for all propagators"
    "hadspec_unsupported_source|Unsupported source type = RAND_Z2_WALL_SOURCE"
    "hadspec_t_source_outside|HADRON_SPECTRUM: propagator a: t_source = 8 is outside the lattice \\(0\\.\\.7\\)"
    "hadspec_unknown_prop|HADRON_SPECTRUM: error message: NamedObjectMap::get : unknown id = nope"
    "hadspec_prop_type|HADRON_SPECTRUM: caught dynamic cast error"
    "hadspec_unknown_gauge|HADRON_SPECTRUM: map call failed: NamedObjectMap::get : unknown id = nope"
    "mesonspec_terms_times|Error!! t_source must be the same for all propagators"
    "mesonspec_gamma|MESON_SPECTRUM: Caught Exception inserting: SimpleSpinInsertion: gamma = 16 is outside 0\\.\\.15"
    "mesonspec_fermion_insertion|Couldnt find key GAMMA_INSERTION in the map:"
    "static_t_source|Error!! t_source must be the same for all propagators"
    "static_j_decay|STATIC_LIGHT_SPECTRUM: j_decay = 2 is not supported: the static quark propagates along direction 3")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME spectrum_fatal_${case} COMMAND spectrum_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "^${line} ?$" STREAM stderr)
endforeach()
# An unknown insertion key names the keys there are, then the measurement's
# line.
tamrik_add_fatal_test(NAME spectrum_fatal_mesonspec_fermion_insertion_listing COMMAND spectrum_fatal_driver
  mesonspec_fermion_insertion RANKS 2 STATUS 1 STREAM stderr
  EXPECT "1#~Available Keys are : ?" "1#LEFT_GAMMA_INSERTION" "1#NONE" "1#RIGHT_GAMMA_INSERTION"
         "1#~MESON_SPECTRUM: Caught Exception inserting: Factory error: unknown identifier: id = GAMMA_INSERTION")
# A propagator stored by a plain solve has no sink-smearing record.
tamrik_add_fatal_test(NAME spectrum_fatal_hadspec_plain_propagator COMMAND spectrum_fatal_driver hadspec_plain_propagator
  RANKS 2 STATUS 1 STREAM stderr FIRST_LINE_REGEX "^HADRON_SPECTRUM: error message: .*SinkSmear.*$")
# A correlator without terms: the array reader's line, then the reason.
tamrik_add_fatal_test(NAME spectrum_fatal_mesonspec_no_terms COMMAND spectrum_fatal_driver mesonspec_no_terms
  RANKS 2 STATUS 1 STREAM stderr
  EXPECT "1#~InlineMesonSpecParams: Caught Exception reading XML: Failed to match element 0 of array .*"
         "1#Query returned error: a correlator needs at least one term in correlator_terms")

# The sample input that makes every kind of source (a weak field, so the
# shell source smears for real), run on 1 and on 4 ranks: the same source
# correlators, noise included.
tamrik_mpiexec_command(_make_source_launch @N@)
list(JOIN _make_source_launch "|" _make_source_launch_s)
set(_make_source_blocks "")
foreach(i 1 2 3 4 5)
  list(APPEND _make_source_blocks "/tamrik/InlineObservables/elem[${i}]/make_source/Source_correlator")
endforeach()
list(JOIN _make_source_blocks "|" _make_source_blocks_s)
add_test(NAME make_source_run_same_on_4_ranks
         COMMAND ${CMAKE_COMMAND}
           "-DLAUNCH=${_make_source_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
           "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DINPUT=${PROJECT_SOURCE_DIR}/examples/tamrik_sources.xml"
           "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/make_source_run" "-DRANKS=4" "-DTOL=1e-12"
           "-DPATHS=${_make_source_blocks_s}"
           -P ${_hadron_inline_tests}/../../glue/tests/SameOnRanks.cmake)
set_tests_properties(make_source_run_same_on_4_ranks PROPERTIES TIMEOUT 240 LABELS "unit;mpi;program"
  ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS 4)

# PROPAGATOR and SINK_SMEAR through the measurement factory, on 1, 2 and 4
# nodes, against the free propagator and under a gauge transform.
tamrik_add_gtest(NAME propagator_measurements
  SOURCES ${_hadron_inline_tests}/propagator_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4
  TIMEOUT 300)
target_include_directories(propagator_measurements PRIVATE
  ${_hadron_inline_tests}/../../../hadron/tests ${_hadron_inline_tests}/../../glue/tests
  ${_hadron_inline_tests}/../../../gfix/tests)

add_executable(propagator_fatal ${_hadron_inline_tests}/propagator_fatal.cpp)
target_link_libraries(propagator_fatal PRIVATE tamriklib)
foreach(entry
    "no_header|^PROPAGATOR: error extracting source_header: No appropriate header found$"
    "duplicate_prop|^PROPAGATOR: error creating prop: NamedObjectMap::create : duplicate id = src$"
    "sink_no_header|^SINK_SMEAR: error message: No appropriate header found$"
    "sink_missing|^SINK_SMEAR: error extracting prop_header: NamedObjectMap::get : unknown id = nothere$"
    "sink_bad_decay|^SINK_SMEAR: error extracting prop_header: j_decay = 7 in the propagator's record is outside 0\\.\\.3$"
    "sink_param_decay|^PropSinkSmear: Error reading sink: j_decay = 7 is outside 0\\.\\.3$"
    "qpropadd_duplicate|^QPROPADD: error storing seqsource: NamedObjectMap::create : duplicate id = src$"
    "qpropadd_overflow|^QPROPADD: factorA \\* propA \\+ factorB \\* propB holds values that are not finite numbers \\(factorA = 1e\\+308, factorB = 1e\\+308\\)$"
    "fermstate_version|^InlineFermStateParams::Param_t: 2 unsupported\\.$"
    "qpropharl_version|^Input parameter version 2 unsupported\\.$")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME propagator_fatal_${case}.np${n} COMMAND propagator_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE_REGEX "${line}" STREAM stderr)
  endforeach()
endforeach()
# An unconverged solve names its column and residual and is never reported
# as a finished measurement.
foreach(n 1 2 4)
  tamrik_add_fatal_test(NAME propagator_fatal_not_converged.np${n} COMMAND propagator_fatal not_converged
    RANKS ${n} STATUS 1 STREAM stderr
    EXPECT "1#~quarkProp4: the solve for source spin 0, colour 0 did not converge: n_count = 5, resid = .*")
endforeach()
tamrik_add_fatal_test(NAME propagator_fatal_not_converged_no_success COMMAND propagator_fatal not_converged
  RANKS 2 STATUS 1 STREAM stdout EXPECT "0#PROPAGATOR: ran successfully" "0#~.*Propagator computed.*")
# An unknown action: the factory's keys, the reason, then the missing action.
tamrik_add_fatal_test(NAME propagator_fatal_unknown_fermact COMMAND propagator_fatal unknown_fermact
  RANKS 2 STATUS 1 STREAM stderr
  EXPECT "1#~PROPAGATOR: caught exception around quarkprop: Factory error: unknown identifier: id = BOGUS ?"
         "1#Error: no fermact found" "1+#WILSON")

# The sample input of scripts/example.sh (source, propagator, point sink,
# hadron correlators on a weak field), run on 1 rank and on 2 or 4: the same
# correlators and iteration counts.
set(_propagator_blocks
  "/tamrik/InlineObservables/elem[2]/propagator/Prop_correlator"
  "/tamrik/InlineObservables/elem[2]/propagator/Relaxation_Iterations"
  "/tamrik/InlineObservables/elem[3]/sink_smear/SinkSmearedProp_correlator"
  "/tamrik/InlineObservables/elem[4]/hadspec/Wilson_hadron_measurements")
list(JOIN _propagator_blocks "|" _propagator_blocks_s)
foreach(n 2 4)
  add_test(NAME propagator_example_same_on_${n}_ranks
           COMMAND ${CMAKE_COMMAND}
             "-DLAUNCH=${_make_source_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
             "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DINPUT=${PROJECT_SOURCE_DIR}/examples/tamrik_propagator.xml"
             "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/propagator_example_np${n}" "-DRANKS=${n}" "-DTOL=1e-12"
             "-DPATHS=${_propagator_blocks_s}"
             -P ${_hadron_inline_tests}/../../glue/tests/SameOnRanks.cmake)
  set_tests_properties(propagator_example_same_on_${n}_ranks PROPERTIES TIMEOUT 240 LABELS "unit;mpi;program"
    ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS ${n})
endforeach()

# SEQSOURCE through the measurement factory, and its refusals and those of
# SEQPROP_TEST on 1 and 4 nodes.
tamrik_add_gtest(NAME seqsource_meas_test
  SOURCES ${_hadron_inline_tests}/seqsource_meas_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
add_executable(seqsource_meas_fatal ${_hadron_inline_tests}/seqsource_meas_fatal.cpp)
target_link_libraries(seqsource_meas_fatal PRIVATE tamriklib tamrik_physics_fixture)
foreach(entry
    "unknown_key|Couldnt find key no-such-source in the map: "
    "duplicate_id|SEQSOURCE: error storing seqsource: NamedObjectMap::create : duplicate id = s"
    "t_sink_high|Sink time coordinate incorrect."
    "t_sink_negative|Sink time coordinate incorrect."
    "no_props|SEQSOURCE: sanity error: "
    "missing_prop|SEQSOURCE: map call failed: NamedObjectMap::get : unknown id = nothere"
    "two_props|operator[(][)]: expect only 1 prop"
    "baryon_unknown_key|Couldnt find key NUCL_X_UNPOL in the map: "
    "baryon_t_sink_high|Sink time coordinate incorrect."
    "baryon_one_prop|SEQSOURCE: Caught Exception in sink: BarNuclUTCg5: expecting 2 props, instead passed = 1"
    "baryon_two_props|SEQSOURCE: Caught Exception in sink: BarDeltaDTsp: expecting 1 prop, instead passed = 2"
    "seqprop_no_sinks|SEQPROP_TEST: sanity error: "
    "seqprop_plain_forward|SEQPROP_TEST: error extracting forward props: .*"
    "seqprop_gamma|Params: Caught Exception reading XML: gamma_insertion = 16 is outside 0..15")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME seqsource_meas_fatal_${case}.np${n} COMMAND seqsource_meas_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE_REGEX "^${line} ?$" STREAM stderr)
  endforeach()
endforeach()

# SEQSOURCE then SEQPROP_TEST on an exact gamma5-hermitian propagator.
tamrik_add_gtest(NAME seqprop_loopback_test
  SOURCES ${_hadron_inline_tests}/seqprop_loopback_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

# STOCH_MESON on complete dilution sets, on 1, 2 and 4 nodes; the runs on 2
# and 4 nodes compare their operator file with the one-node run's.
tamrik_add_gtest(NAME stoch_meson_test
  SOURCES ${_hadron_inline_tests}/stoch_meson_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(stoch_meson_test PRIVATE ${_hadron_inline_tests}/../../../hadron/tests)
target_compile_definitions(stoch_meson_test PRIVATE STOCH_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/stoch_work")
set_tests_properties(stoch_meson_test.np1 PROPERTIES FIXTURES_SETUP stoch_meson_one_node)
set_tests_properties(stoch_meson_test.np2 stoch_meson_test.np4 PROPERTIES FIXTURES_REQUIRED stoch_meson_one_node)
add_executable(stoch_fatal ${_hadron_inline_tests}/stoch_fatal.cpp)
target_link_libraries(stoch_fatal PRIVATE tamriklib tamrik_physics_fixture)
foreach(entry
    "missing_dilution|Noise not saturated by all potential solutions: dcnt=[0-9.e+]+"
    "seed_mismatch|quark source=0  dilution=1 seed does not match"
    "n_mismatch|quark source=0  dilution=1 N does not match"
    "point_source|Expected source_type = RAND_DILUTE_ZN_SOURCE"
    "same_seeds|meson op seeds are the same"
    "three_quarks|expecting 2 quarks but have num quarks= 3"
    "no_files|quark source=0 has no solution files"
    "negative_mom2|InlineStochMesonParams: Caught Exception reading XML: mom2_max = -1 is negative"
    "version|Input parameter version 2 unsupported\\."
    "baryon_missing_dilution|Noise not saturated by all potential solutions: dcnt=[0-9.e+]+"
    "baryon_same_seeds|baryon op seeds are the same"
    "baryon_two_quarks|expecting 3 quarks but have num quarks= 2"
    "baryon_version|Input parameter version 1 unsupported\\."
    "baryon_negative_mom2|InlineStochBaryonParams: Caught Exception reading XML: mom2_max = -2 is negative"
    "unwritable|FennFileWriter: failed to open file .*")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME stoch_fatal_${case}.np${n} COMMAND stoch_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE_REGEX "^${line}$" STREAM stderr)
  endforeach()
endforeach()

# STOCH_BARYON with a test-only baryon operator, on 1, 2 and 4 nodes.
tamrik_add_gtest(NAME stoch_baryon_test
  SOURCES ${_hadron_inline_tests}/stoch_baryon_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(stoch_baryon_test PRIVATE ${_hadron_inline_tests}/../../../hadron/tests)
target_compile_definitions(stoch_baryon_test PRIVATE STOCH_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/stoch_work")
set_tests_properties(stoch_baryon_test.np1 PROPERTIES FIXTURES_SETUP stoch_baryon_one_node)
set_tests_properties(stoch_baryon_test.np2 stoch_baryon_test.np4 PROPERTIES FIXTURES_REQUIRED stoch_baryon_one_node)

# The whole chain from a point source through both solves to SEQPROP_TEST.
tamrik_add_gtest(NAME seqprop_chain_test
  SOURCES ${_hadron_inline_tests}/seqprop_chain_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
# BAR3PTFN, BUILDING_BLOCKS, NOISY_BUILDING_BLOCKS and NPR_VERTEX through the
# measurement factory; the runs on 2 and 4 nodes compare their files with
# the one-node run's byte for byte.
tamrik_add_gtest(NAME threept_meas_test
  SOURCES ${_hadron_inline_tests}/threept_meas_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
target_compile_definitions(threept_meas_test PRIVATE THREEPT_DIR="${CMAKE_CURRENT_BINARY_DIR}/threept_files")
set_tests_properties(threept_meas_test.np1 PROPERTIES FIXTURES_SETUP threept_one_node)
set_tests_properties(threept_meas_test.np2 threept_meas_test.np4 PROPERTIES FIXTURES_REQUIRED threept_one_node)

add_executable(threept_meas_fatal ${_hadron_inline_tests}/threept_meas_fatal.cpp)
target_link_libraries(threept_meas_fatal PRIVATE tamriklib tamrik_physics_fixture)
foreach(entry
    "noisy_not_noise|NOISY_BUILDING_BLOCKS: noisy source: error message: No appropriate header found"
    "noisy_gamma|InlineNoisyBuildingBlocks: Gamma insertion out of bounds: 16"
    "bb_g5format|InlineBuildingBlocksParams: Caught Exception reading XML: BkwdPropG5Format = g5_b is not one of B, G5_B, B_G5, G5_B_G5"
    "bb_links_negative|InlineBuildingBlocksParams: Caught Exception reading XML: links_max = -1 is negative"
    "bb_mom2_negative|InlineBuildingBlocksParams: Caught Exception reading XML: mom2_max = -1 is negative"
    "bb_pattern|InlineBuildingBlocksParams: Caught Exception reading XML: BBFileNamePattern = bb%s%c%d must hold .*"
    "bb_flavor|BUILDING_BLOCKS: invalid flavor tag = u, should be one of U,D,S,C,T,B"
    "bb_gamma|InlineBuildingBlocks: Gamma insertion out of bounds: 16"
    "bb_version|BUILDING_BLOCKS: input parameter version 6 unsupported\\."
    "bar_version|Input parameter version 8 unsupported\\."
    "bar_gamma|InlineBar3ptfnParams: Caught Exception reading XML: gamma_insertion = 16 is outside 0\\.\\.15"
    "bar_empty|BAR3PTFN: seqprops is empty: there is no sequential propagator to contract"
    "bar_seqprop_type|BAR3PTFN: caught dynamic cast error"
    "bar_write_fails|.*BAR3PTFN: writing file /dev/full failed"
    "npr_version|NPR_VERTEX: input parameter version 2 unsupported\\."
    "npr_links_negative|InlineNprVertexParams: Caught Exception reading XML: links_max = -1 is negative"
    "npr_links_paths|InlineNprVertexParams: Caught Exception reading XML: links_max = 10 gives 376633665 link paths of 16 records each, beyond the 2147483647 records a vertex file counts"
    "npr_links_huge|InlineNprVertexParams: Caught Exception reading XML: links_max = 100 gives at least 376633665 link paths of 16 records each, beyond the 2147483647 records a vertex file counts"
    "npr_missing_prop|NPR_VERTEX: forward prop: error message: NamedObjectMap::get : unknown id = nothere")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME threept_meas_fatal_${case}.np${n} COMMAND threept_meas_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE_REGEX "^${line} ?$" STREAM stderr)
  endforeach()
endforeach()

# The stochastic operator records in memory.
tamrik_add_gtest(NAME stoch_operator_test
  SOURCES ${_hadron_inline_tests}/stoch_operator_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 TIMEOUT 120)

# The derivative meson sources: SEQSOURCE, an exact propagator and
# SEQPROP_TEST for every key and derivative length, and under a gauge
# transform. Large: 240 measurement pairs take long unoptimised, so the
# sanitizer build leaves them to the optimised one.
tamrik_add_gtest(NAME deriv_loopback_test
  SOURCES ${_hadron_inline_tests}/deriv_loopback_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 600 LABELS large)

# An unknown sequential-source key lists every key there is: the 60
# derivative meson keys (meson x derivative x irrep) and the two photon keys.
set(_deriv_keys "1#PION-PHOTON" "1#PION-POINT_SPLIT_PHOTON")
foreach(deriv NABLA D B)
  if(deriv STREQUAL "D")
    set(_single T2)
    set(_vector A2 T1 T2 E)
  else()
    set(_single T1)
    set(_vector A1 T1 T2 E)
  endif()
  foreach(meson pion a0 a0_2 pion_2)
    list(APPEND _deriv_keys "1#a0-${meson}x${deriv}_${_single}")
  endforeach()
  foreach(meson rho rho_2 a1 b1)
    foreach(irrep ${_vector})
      list(APPEND _deriv_keys "1#a0-${meson}x${deriv}_${irrep}")
    endforeach()
  endforeach()
endforeach()
list(LENGTH _deriv_keys _deriv_key_count)
if(NOT _deriv_key_count EQUAL 62)
  message(FATAL_ERROR "the derivative and photon key list has ${_deriv_key_count} entries")
endif()
tamrik_add_fatal_test(NAME seqsource_meas_fatal_key_listing COMMAND seqsource_meas_fatal unknown_key
  RANKS 2 STATUS 1 STREAM stderr EXPECT "1#Available Keys are : " ${_deriv_keys})

# Each measurement with a separate XML file on a full device, on 1 and 4
# nodes: its own run goes through, the write fails, and the job ends with
# status 1 and the reason, never as a complete output.
add_executable(xml_file_full_driver ${_hadron_inline_tests}/xml_file_full_driver.cpp)
target_link_libraries(xml_file_full_driver PRIVATE tamriklib tamrik_physics_fixture)
target_include_directories(xml_file_full_driver PRIVATE
  ${_hadron_inline_tests}/../../../hadron/tests ${_hadron_inline_tests}/../../glue/tests
  ${_hadron_inline_tests}/../../../gfix/tests ${_hadron_inline_tests}/../../hadron_s/tests
  ${_hadron_inline_tests}/../../schrfun/tests)
foreach(key MAKE_SOURCE MAKE_SOURCE_FERM PROPAGATOR PROPAGATOR_FERM HADRON_SPECTRUM MESON_SPECTRUM
            STATIC_LIGHT_SPECTRUM QQQ_NUCNUC SEQPROP_TEST BUILDING_BLOCKS NOISY_BUILDING_BLOCKS NPR_VERTEX
            STOCH_MESON STOCH_BARYON MAKE_SOURCE_STAG PROPAGATOR_STAG STAG_TO_WILS SPECTRUM_S
            SCHROEDINGER_FUNCTIONAL_PCAC EIGBNDSMDAGM)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME xml_file_full_${key}.np${n} COMMAND xml_file_full_driver ${key}
      RANKS ${n} STATUS 1 FIRST_LINE "${key}: failed to write the XML file /dev/full" STREAM stderr TIMEOUT 120)
  endforeach()
endforeach()

# The domain-wall measurements: the free propagator and pion against the
# momentum-space result, MRES falling with N5.
tamrik_add_gtest(NAME dwf_measurements
  SOURCES ${_hadron_inline_tests}/dwf_meas_test.cpp
  LIBS tamrik_test_main fermbase_test_ops
  RANKS 1 2 4 8
  TIMEOUT 600 LABELS large)
target_include_directories(dwf_measurements PRIVATE
  ${_hadron_inline_tests}/../../../hadron/tests ${_hadron_inline_tests}/../../glue/tests
  ${_hadron_inline_tests}/../../../gfix/tests)
# The N5 scan is the long part: on 1 and 4 ranks only.
foreach(n 2 8)
  set_property(TEST dwf_measurements.np${n} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-*ResidualMassFallsWithN5")
endforeach()

# Refused domain-wall inputs and failed domain-wall solves: status 1 on every
# rank and the reason naming the key, the column or the propagator.
add_executable(dwf_meas_fatal ${_hadron_inline_tests}/dwf_meas_fatal.cpp)
target_link_libraries(dwf_meas_fatal PRIVATE tamriklib)
foreach(entry
    "a5|^UnprecDWFermActArrayParams: a5 = 2 is not supported: the domain-wall operators have fifth-dimension spacing 1$"
    "n5|^UnprecDWFermActArrayParams: N5 = 1 is less than 2: the operator needs both walls$"
    "mass_one|^UnprecDWFermActArrayParams: Mass = 1 leaves no four-dimensional propagator \\(it carries 1/\\(1 - Mass\\)\\)$"
    "mres_decay|^PropSourceConst: Error reading source: j_decay = 5 is outside 0\\.\\.3$"
    "mres_tsrc|^MRES: propagator bad_tsrc: t_source = 8 is outside 0\\.\\.7$"
    "mres_not_dwf|^MRES: Error:No suitable cast found for propagator wilson \\(action WILSON\\)$"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 2 4 8)
    tamrik_add_fatal_test(NAME dwf_meas_fatal_${case}.np${n} COMMAND dwf_meas_fatal ${case}
      RANKS ${n} STATUS 1 FIRST_LINE_REGEX "${line}" STREAM stderr)
  endforeach()
endforeach()
# Failed solves come after the solver's own warning: the column (or the
# inner solve), the iterations and the relative residual, on every rank.
foreach(entry
    "unconverged_4d|quarkProp4: the solve for source spin 0, colour 0 did not converge: n_count = 5, resid = [0-9][0-9.e+-]*"
    "unconverged_5d|dwf_quarkProp4: the solve for source spin 0, colour 0 did not converge: n_count = 5, resid = [0-9][0-9.e+-]*"
    "mres_pv_unconverged|Fenn m[0-9]+,n[0-9]+@.* fatal error:  no convergence in the inverter: the Pauli-Villars solve stopped after 2 iterations with relative residual [0-9][0-9.e+-]* [(]RsdCG 1e-12, MaxCG 2[)]"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 2 4 8)
    tamrik_add_fatal_test(NAME dwf_meas_fatal_${case}.np${n} COMMAND dwf_meas_fatal ${case}
      RANKS ${n} STATUS 1 STREAM stderr FIRST_LINE "Nonconvergence Warning" EXPECT "1+#~${line}")
  endforeach()
endforeach()
tamrik_add_fatal_test(NAME dwf_meas_fatal_unconverged_5d_no_success COMMAND dwf_meas_fatal unconverged_5d
  RANKS 2 STATUS 1 STREAM stdout EXPECT "0#PROPAGATOR: ran successfully" "0#exiting DWF_QuarkProp4")

# The domain-wall sample input (propagator with currents, MRES, point sink,
# mesons on a weak field) on 1 rank and on 2, 4 or 8: the same correlators.
set(_dwf_blocks
  "/tamrik/InlineObservables/elem[2]/propagator/DWF_QuarkProp4/bulk_norm2"
  "/tamrik/InlineObservables/elem[2]/propagator/DWF_QuarkProp4/DWF_ConservedAxial"
  "/tamrik/InlineObservables/elem[2]/propagator/DWF_QuarkProp4/DWF_LocalAxial"
  "/tamrik/InlineObservables/elem[2]/propagator/DWF_QuarkProp4/DWF_MidPoint_Pseudo"
  "/tamrik/InlineObservables/elem[2]/propagator/DWF_QuarkProp4/DWF_Psuedo_Pseudo"
  "/tamrik/InlineObservables/elem[2]/propagator/Prop_correlator"
  "/tamrik/InlineObservables/elem[3]/mres/DeltaProp_correlator"
  "/tamrik/InlineObservables/elem[3]/mres/DeltaSqProp_correlator"
  "/tamrik/InlineObservables/elem[3]/mres/PsuedoPseudo_correlator"
  "/tamrik/InlineObservables/elem[5]/hadspec/Wilson_hadron_measurements")
list(JOIN _dwf_blocks "|" _dwf_blocks_s)
foreach(n 2 4 8)
  add_test(NAME dwf_example_same_on_${n}_ranks
           COMMAND ${CMAKE_COMMAND}
             "-DLAUNCH=${_make_source_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
             "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DINPUT=${PROJECT_SOURCE_DIR}/examples/tamrik_dwf.xml"
             "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/dwf_example_np${n}" "-DRANKS=${n}" "-DTOL=1e-12"
             "-DPATHS=${_dwf_blocks_s}"
             -P ${_hadron_inline_tests}/../../glue/tests/SameOnRanks.cmake)
  set_tests_properties(dwf_example_same_on_${n}_ranks PROPERTIES TIMEOUT 300 LABELS "unit;mpi;program;large"
    ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS ${n})
endforeach()
