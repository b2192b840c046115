# Tests of the hadron contraction kernels and the momentum projection's fatal
# paths. Every kernel is checked against constructions written in the tests
# (hadron_oracle.h), on 1, 2 and 4 nodes.
set(_hadron_tests ${CMAKE_CURRENT_LIST_DIR})

# name, then the timeout in seconds: each on 1, 2 and 4 nodes.
foreach(entry mesons|180 baryons|240 currents|180 static|180 gauge|180 spin_insertion|120 blocks|300 threept|300 blocks_meas|300)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 timeout)
  tamrik_add_gtest(NAME hadron_${name}
    SOURCES ${_hadron_tests}/${name}_test.cpp
    LIBS tamrik_physics_fixture fenn_test_main
    RANKS 1 2 4 TIMEOUT ${timeout})
endforeach()

# Refused inputs: status 1 and the first line of the reason, on two nodes.
add_executable(hadron_fatal_driver ${_hadron_tests}/hadron_fatal_driver.cpp)
target_link_libraries(hadron_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
set(_hadron_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
# A fatal error of the core, as every node reports it.
function(_hadron_fatal case line)
  tamrik_add_fatal_test(NAME hadron_fatal_${case} COMMAND hadron_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_hadron_prefix}${line}$")
endfunction()
# A reason the primary node prints before the job ends.
function(_hadron_abort case line)
  tamrik_add_fatal_test(NAME hadron_fatal_${case} COMMAND hadron_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endfunction()
_hadron_fatal(sftmom_avg_offset "SftMom: averaging of equivalent momenta cannot take a non-zero momentum offset: the shifted momenta of a class are no longer equivalent")
_hadron_fatal(sftmom_origin_size "SftMom: the phase origin has 3 entries, 4 are needed")
_hadron_fatal(sftmom_offset_size "SftMom: the momentum offset has 3 entries, 4 are needed")
_hadron_fatal(sftmom_radius "SftMom: mom2_max = 1073741824 is too large: the momentum box would hold more than 16777216 vectors")
_hadron_fatal(curcor_1 "no_vec_cur must be 2 or 3 or 4")
_hadron_fatal(curcor_5 "no_vec_cur must be 2 or 3 or 4")
_hadron_fatal(curcor_no_decay "curcor2: the projection has no decay direction \\(-1\\); the currents need one")
_hadron_fatal(qlqlpot_times "QlQlPOT: Sources must be at the same time slice, not t = 2 and t = 5")
_hadron_fatal(qlbar_source "Qlbar: source coordinate 3 = 8 is outside the lattice \\(0..7\\)")
_hadron_fatal(qll_no_momenta "Qll: the projection has no momenta, so there is nothing to write")
_hadron_abort(cgk_0 "Cgk: invalid k=0")
_hadron_abort(cgk_4 "Cgk: invalid k=4")
_hadron_abort(cg4gk_-1 "Cg4gk: invalid k=-1")
_hadron_abort(cgknr_5 "Cgk: invalid k=5")

# The site-fused baryon contractions against the field-by-field construction.
tamrik_add_gtest(NAME hadron_baryon_fused
  SOURCES ${_hadron_tests}/baryon_fused_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 240)
# The three-point tests check the building-block footer's CRC with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(hadron_threept PRIVATE ZLIB::ZLIB)

# Refused inputs of the block and three-point kernels.
add_executable(blocks_fatal_driver ${_hadron_tests}/blocks_fatal_driver.cpp)
target_link_libraries(blocks_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
function(_blocks_fatal case line)
  tamrik_add_fatal_test(NAME hadron_fatal_${case} COMMAND blocks_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_hadron_prefix}${line}$")
endfunction()
_blocks_fatal(stoch_var_one "stoch_var: 1 samples give no error estimate; at least 2 are needed")
_blocks_fatal(bb_too_many_paths "BuildingBlocks: [0-9]+ or more link paths do not fit the footer's 16-bit path count; lower max_links \\(6\\)")
_blocks_fatal(bb_time_range "BuildingBlocks: time range 0..8 is not within the 8 slices")
_blocks_fatal(qqq_table_size "compute_qqq: the block table is 1 x 7, the projection needs 1 momenta x 8 slices")
_blocks_fatal(barcomp_rank "convertBarcomp: the correlator array has rank 5, 7 is needed")
_blocks_fatal(formfac_read_count "read\\(FormFac\\): bad or missing count of insertions")
tamrik_add_fatal_test(NAME hadron_fatal_formfac_magic COMMAND blocks_fatal_driver formfac_magic
  RANKS 2 STATUS 1 FIRST_LINE "read(FormFac_momenta_t): magic number invalid" STREAM stderr)
foreach(entry "qqq_version|Input parameter version 3 unsupported."
              "qqq_two_ids|Error on input params - expecting 3 buffers")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 case)
  list(GET parts 1 line)
  tamrik_add_fatal_test(NAME hadron_fatal_${case} COMMAND blocks_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# The message ends in a blank, which the line comparison may trim.
tamrik_add_fatal_test(NAME hadron_fatal_nucnuc_no_ids COMMAND blocks_fatal_driver nucnuc_no_ids
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^OOOPS!! Don't know what to do with all theses propagators[.][.][.][.] ?$" STREAM stderr)

# The site-pass current correlators against the field-by-field construction.
tamrik_add_gtest(NAME hadron_currents_fused
  SOURCES ${_hadron_tests}/currents_fused_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 180)

# Sequential sources against hand-written constructions.
tamrik_add_gtest(NAME hadron_seqsource
  SOURCES ${_hadron_tests}/seqsource_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 240)

# The derivative meson and photon sources against explicit constructions.
# Large: the link-path oracle of 120 keys takes minutes unoptimised, so the
# sanitizer build leaves it to the optimised one.
tamrik_add_gtest(NAME hadron_deriv_seqsource
  SOURCES ${_hadron_tests}/deriv_seqsource_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300 LABELS large)

# Refused sequential-source inputs: status 1 and the reason, on two nodes.
add_executable(seqsource_fatal_driver ${_hadron_tests}/seqsource_fatal_driver.cpp)
target_link_libraries(seqsource_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
foreach(entry
    "tsrce_mismatch|hadSeqSourceGetTSrce: the t_srce in the forward props are not all equal"
    "bc_mismatch|barSeqSourceGetBC: the bc in the forward props are not all equal"
    "t_sink_high|Params: t_sink = 8 is outside the lattice (0..7)"
    "t_sink_negative|Params: t_sink = -1 is outside the lattice (0..7)"
    "j_decay|Params: j_decay = 4 is outside 0..3"
    "version|Params: parameter version 2 unsupported."
    "mom_size|Params: sink_mom has 4 entries, 3 are needed"
    "prop_count|operator(): expect only 1 prop"
    "two_pt_count|twoPtSink: expect 2 props"
    "tieback_outside|tieBack: source coordinate 3 = 8 is outside the lattice (0..7)"
    "phase_j_decay|singlePhase: j_decay out of bounds"
    "phase_t_srce|singlePhase: t_srce not of size = 4"
    "phase_mom|singlePhase: mom not of size = 3")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR rest "${bar} + 1")
  string(SUBSTRING "${entry}" ${rest} -1 line)
  tamrik_add_fatal_test(NAME hadron_seqsource_fatal_${case} COMMAND seqsource_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()

# Refused derivative meson and photon sources: status 1 and the reason, on
# 1 and 4 nodes.
add_executable(deriv_seqsource_fatal_driver ${_hadron_tests}/deriv_seqsource_fatal_driver.cpp)
target_link_libraries(deriv_seqsource_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
foreach(entry
    "dir_e|MesA0RhoxBESeqSrc: deriv_dir = 2 is outside 0..1"
    "dir_t1|MesA0A1xDT1SeqSrc: deriv_dir = 3 is outside 0..2"
    "dir_negative|MesA0PionxNablaT1SeqSrc: deriv_dir = -1 is outside 0..2"
    "length_zero|ParamsDir: deriv_length = 0 must be at least 1"
    "length_long|ParamsDir: deriv_length = 4 is not shorter than the lattice extent 4 in direction 0"
    "nodir_length|Params: deriv_length = -1 must be at least 1"
    "t_sink_high|ParamsDir: t_sink = 8 is outside the lattice (0..7)"
    "t_sink_negative|Params: t_sink = -1 is outside the lattice (0..7)"
    "j_decay|ParamsDir: j_decay = 4 is outside 0..3"
    "version|ParamsDir: parameter version 2 unsupported."
    "mom_size|ParamsDir: sink_mom has 2 entries, 3 are needed"
    "two_props|MesA0A1xBT1SeqSrc: expect only 1 prop"
    "gamma|twoPtSink: gamma_insertion = 16 is outside 0..15"
    "photon_radicand|Params: omega^2 = c_sq p^2 / xi^2 - Q_sq = -5 is negative or not finite"
    "photon_empty|Params: the time window is empty: t_sink_start = 5 > t_sink_end = 3"
    "photon_window|Params: t_sink_end = 8 is outside the lattice (0..7)"
    "photon_pol|Params: pol_dir out of bounds: pol_dir = 4"
    "photon_j_decay|Params: j_decay out of bounds: j_decay = 4"
    "photon_xi|Params: xi = 0 must be finite and non-zero"
    "photon_overflow|Params: exp(omega t) overflows: omega = 1000"
    "photon_two_point|twoPtSink: not implemented"
    "photon_two_props|operator(): expect only 1 prop"
    "photon_direct_empty|operator(): the time window is empty: t_sink_start = 4 > t_sink_end = 2")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR rest "${bar} + 1")
  string(SUBSTRING "${entry}" ${rest} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME hadron_deriv_seqsource_fatal_${case}.np${n} COMMAND deriv_seqsource_fatal_driver ${case}
      RANKS ${n} STATUS 1 FIRST_LINE "${line}" STREAM stderr)
  endforeach()
endforeach()
