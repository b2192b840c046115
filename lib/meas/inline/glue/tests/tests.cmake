# The gluonic and gauge-fixing measurements: their runs through the
# measurement factory, their fatal paths, and whole-program runs whose output
# must not depend on the number of ranks.
set(_glue_inline_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_mpiexec_command(_glue_launch @N@)
list(JOIN _glue_launch "|" _glue_launch_s)
set(_glue_blocks
  "/tamrik/Observables"
  "/tamrik/InlineObservables/elem[1]"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Input"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Observables"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Gauge_fixing_parameters"
  "/tamrik/InlineObservables/elem[2]/CoulGauge/Gfix_observables"
  "/tamrik/InlineObservables/elem[3]/CoulGauge/Gauge_fixing_parameters"
  "/tamrik/InlineObservables/elem[3]/CoulGauge/Gfix_observables"
  "/tamrik/InlineObservables/elem[4]"
  "/tamrik/InlineObservables/elem[5]")
list(JOIN _glue_blocks "|" _glue_blocks_s)
add_test(NAME glue_run_same_on_4_ranks
         COMMAND ${CMAKE_COMMAND}
           "-DLAUNCH=${_glue_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
           "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DINPUT=${_glue_inline_tests}/glue_run.xml"
           "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/glue_run" "-DRANKS=4" "-DTOL=1e-12" "-DPATHS=${_glue_blocks_s}"
           -P ${_glue_inline_tests}/SameOnRanks.cmake)
set_tests_properties(glue_run_same_on_4_ranks PROPERTIES TIMEOUT 240 LABELS "unit;mpi;program"
  ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS 4)

tamrik_add_gtest(NAME glue_measurements_test
  SOURCES ${_glue_inline_tests}/measurements_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4
  TIMEOUT 240)
target_include_directories(glue_measurements_test PRIVATE ${_glue_inline_tests}/../../../gfix/tests)

# Fatal paths: status 1 and the first line of the reason, on 2 ranks. Each
# entry is "<case>|<line>".
function(_glue_fatal_case entry case_var line_var)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} c)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 l)
  set(${case_var} "${c}" PARENT_SCOPE)
  set(${line_var} "${l}" PARENT_SCOPE)
endfunction()
add_executable(glue_fatal_driver ${_glue_inline_tests}/glue_fatal_driver.cpp)
target_link_libraries(glue_fatal_driver PRIVATE tamriklib)
foreach(entry
    "wilslp_j_decay|Caught Exception reading XML: InlineWilsonLoopParams::Param_t: j_decay = 4 is not a lattice direction (0..3)"
    "wilslp_t_dir|Caught Exception reading XML: InlineWilsonLoopParams::Param_t: t_dir = -1 is not a lattice direction (0..3)"
    "wilslp_version|InlineWilsonLoopParams::Param_t: 2 unsupported."
    "wilslp_unknown_id|WILSLP: caught error: NamedObjectMap::get : unknown id = nope"
    "coulgauge_version|Input version 2 unsupported."
    "coulgauge_duplicate|COULOMB_GAUGEFIX: gfix_id g is already in the named-object map"
    "coulgauge_not_finite|COULOMB_GAUGEFIX: coulGauge: the gauge-fixing functional is not a finite number (inf) at iteration 0"
    "gauge_state_version|InlineGaugeStateParams::Param_t: 2 unsupported."
    "gauge_state_duplicate|APPLY_GAUGE_STATE: output_id f is already in the named-object map"
    "gauge_state_unknown_id|APPLY_GAUGE_STATE: map call failed: NamedObjectMap::get : unknown id = nope")
  _glue_fatal_case("${entry}" case line)
  tamrik_add_fatal_test(NAME glue_fatal_${case} COMMAND glue_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
tamrik_add_fatal_test(NAME glue_fatal_coulgauge_missing_key COMMAND glue_fatal_driver coulgauge_missing_key
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^COULOMB_GAUGEFIX: Caught Exception reading XML: .*GFMax" STREAM stderr)
tamrik_add_fatal_test(NAME glue_fatal_gauge_state_unknown_state COMMAND glue_fatal_driver gauge_state_unknown_state
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key NO_SUCH_STATE in the map: $" STREAM stderr)
# A refused output id is refused before the work: no fixing is printed.
tamrik_add_fatal_test(NAME glue_fatal_coulgauge_duplicate_before_work COMMAND glue_fatal_driver coulgauge_duplicate
  RANKS 2 STATUS 1 EXPECT "0#~COULGAUGE: .*" "0#~COULOMB_GAUGEFIX: coulomb gauge fix" STREAM stdout)
# Errors of the kernels every node detects alike: each rank reports.
foreach(entry
    "axgauge_direction|axGauge: j_decay 4 is outside 0..3"
    "wilslp_kernel_t_dir|wilslp: t_dir -2 is outside 0..3"
    "wilslp_space_like|Wrong lattice size for space-like Wilson loops:"
    "wilslp_off_axis|Wrong lattice size for off-axis Wilson loops:")
  _glue_fatal_case("${entry}" case line)
  # A trailing blank does not survive the argument lists: any is allowed.
  string(REPLACE "." "\\." line_re "${line}")
  string(APPEND line_re " ?")
  tamrik_add_fatal_test(NAME glue_fatal_${case} COMMAND glue_fatal_driver ${case}
    RANKS 2 STATUS 1 EXPECT "1#~Fenn m0,n2@[^ ]* fatal error:  ${line_re}" "1#~Fenn m1,n2@[^ ]* fatal error:  ${line_re}")
endforeach()
