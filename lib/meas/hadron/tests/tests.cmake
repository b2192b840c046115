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
_hadron_fatal(sftmom_memory "SftMom: mom2_max = 3072 lists 274625 momenta whose phases need [0-9]+\\.[0-9] GiB on this node. this node has [0-9]+\\.[0-9] GiB of memory")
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
              "qqq_two_ids|Error on input params - expecting 3 buffers"
              "nucnuc_negative_p2|Caught Exception reading XML: max_p2 = -1 is negative")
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

# Baryon sequential sources and the spin-matrix map against their defining
# properties; the NUCLEON operator against explicit colour and spin sums.
foreach(name baryon_seqsource baryon_operator)
  tamrik_add_gtest(NAME hadron_${name}
    SOURCES ${_hadron_tests}/${name}_test.cpp
    LIBS tamrik_physics_fixture fenn_test_main
    RANKS 1 2 4 TIMEOUT 300)
endforeach()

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
    "phase_mom|singlePhase: mom not of size = 3"
    "baryon_t_sink_high|Params: t_sink = 8 is outside the lattice (0..7)"
    "baryon_t_sink_negative|Params: t_sink = -1 is outside the lattice (0..7)"
    "baryon_version|Params: parameter version 2 unsupported."
    "baryon_cgk_4|Cgk: invalid k=4"
    "nucleon_version|NUCLEON: parameter version 1 unsupported."
    "nucleon_isign|NUCLEON: illegal isign"
    "nucleon_component|BarNuclCg5 operator not implemented at this moment")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR rest "${bar} + 1")
  string(SUBSTRING "${entry}" ${rest} -1 line)
  tamrik_add_fatal_test(NAME hadron_seqsource_fatal_${case} COMMAND seqsource_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()

# The group-theoretical baryon operator against explicit epsilon and spin
# sums, path products and gauge transforms.
tamrik_add_gtest(NAME hadron_group_baryon
  SOURCES ${_hadron_tests}/group_baryon_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 240)

# Refused GROUP_BARYON inputs: status 1 and the reason, on two nodes.
add_executable(group_baryon_fatal_driver ${_hadron_tests}/group_baryon_fatal_driver.cpp)
target_link_libraries(group_baryon_fatal_driver PRIVATE tamriklib fenn_test_fixtures)
function(_group_baryon_fatal case line)
  tamrik_add_fatal_test(NAME hadron_group_baryon_fatal_${case} COMMAND group_baryon_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endfunction()
# A bad definition text: the file and the line, then the fault.
function(_group_baryon_text case line)
  _group_baryon_fatal(${case} "GROUP_BARYON: gb_bad_${case}.txt, ${line}")
endfunction()
_group_baryon_text(orderings_zero "line 2: the number of quark orderings = 0 is outside 1..6")
_group_baryon_text(ordering_repeat "line 3: ordering 0 is not a permutation of 0 1 2")
_group_baryon_text(ordering_range "line 3: entry 2 of ordering 0 = 3 is outside 0..2")
_group_baryon_text(count_too_big "line 6: the number of elemental operators = 1000000 needs 2000000 more values, but the file has only 18")
_group_baryon_text(solution_count "line 5: the number of solution files of quark 0 = -1 is outside 0..2147483647")
_group_baryon_text(elem_index "line 10: the elemental operator of term 0 of three-quark operator 0 = 1 is outside 0..0")
_group_baryon_text(spin_range "line 9: the spin of quark 0 of three-quark operator 0 = 5 is outside 1..4")
_group_baryon_text(disp_range "line 9: the displacement code of quark 0 of three-quark operator 0 = 4 is outside -3..3")
_group_baryon_text(disp_length "line 9: the displacement length of three-quark operator 0 = 9 exceeds the lattice extent 4 of direction 0")
_group_baryon_text(not_integer "line 2: expected an integer for the number of quark orderings, found 'one'")
_group_baryon_text(not_number "line 10: expected a number for the real part of term 0 of three-quark operator 0, found '1.0x'")
_group_baryon_text(not_finite "line 10: the real part of term 0 of three-quark operator 0 = nan is not a finite number")
_group_baryon_text(truncated_names "line 10: the file ends where file name 0 of quark 0 was expected")
_group_baryon_text(truncated_block "line 8: the number of three-quark operators = 1 needs 9 more values, but the file has only 0")
_group_baryon_text(trailing "line 12: unexpected 'extra' after the last file name")
_group_baryon_text(lattice "line 1: lattice extent 3 = 16 differs from the lattice of this run (8)")
_group_baryon_text(empty "line 1: the file ends where lattice extent 0 was expected")
_group_baryon_fatal(no_quarks "GROUP_BARYON: the operator has 0 quark terms, 3 are needed (the XML parameters hold none: build the operators from a definition file)")
_group_baryon_fatal(no_quarks_one "GROUP_BARYON: the operator has 0 quark terms, 3 are needed (the XML parameters hold none: build the operators from a definition file)")
_group_baryon_fatal(isign "GROUP_BARYON: illegal isign")
_group_baryon_fatal(version_1 "fatal_set: parameter version 1 unsupported.")
_group_baryon_fatal(version_3 "fatal_set: parameter version 3 unsupported.")
_group_baryon_fatal(dil_size "GROUP_BARYON: spatial mask size incorrect 1")
_group_baryon_fatal(dil_mask "GROUP_BARYON: spatial mask incorrect 2")
_group_baryon_fatal(dil_color "GROUP_BARYON: color mask incorrect 6")
_group_baryon_fatal(dil_spin "GROUP_BARYON: spin mask incorrect 7")
_group_baryon_fatal(dil_period "GROUP_BARYON: spatial_mask_size[1] = 0 must be at least 1")
_group_baryon_fatal(dil_t_source "GROUP_BARYON: t_source = 8 is outside the lattice (0..7 in direction 3)")
_group_baryon_fatal(dilswap "say what?  6 10 20 30 0")
_group_baryon_fatal(dilswapinv "Say what?  6 10 20 30 0")
_group_baryon_fatal(dilswap_entry "DilSwap: entry outside 0..2: 2 10 20 30 3")
_group_baryon_fatal(serialize_shape "GROUP_BARYON: size mismatch in BaryonOperator_t serialization 10")
_group_baryon_fatal(serialize_empty "GROUP_BARYON: BaryonOperator_t serialization needs at least one insertion")
tamrik_add_fatal_test(NAME hadron_group_baryon_fatal_missing_file COMMAND group_baryon_fatal_driver missing_file
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_hadron_prefix}failed to open file gb_no_such_file.txt$")
# Staggered shifts, meson and baryon correlators against the tests' own
# paths, spin-taste coefficients and epsilons; gauge invariance.
tamrik_add_gtest(NAME hadron_stag_corr
  SOURCES ${_hadron_tests}/stag_corr_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

# The staggered loop estimators, connected correlators and loop drivers.
tamrik_add_gtest(NAME stag_loops_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stag_loops_test.cpp
  LIBS staggered_test_oracle fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)
# The loops of a random field written on 1 and on 4 ranks agree to 1e-10.
foreach(n 1 4)
  tamrik_mpiexec_command(_launch ${n})
  add_test(NAME stag_loops_file.np${n}
    COMMAND ${_launch} $<TARGET_FILE:stag_loops_test> --gtest_filter=*RankFileOfTheLoops* --expect-ranks=${n})
  set_tests_properties(stag_loops_file.np${n} PROPERTIES FIXTURES_SETUP stag_loops_files TIMEOUT 120
    PROCESSORS ${n}
    ENVIRONMENT "${TAMRIK_TEST_ENV};STAG_LOOPS_FILE=${CMAKE_CURRENT_BINARY_DIR}/stag_loops_np${n}.xml")
endforeach()
add_test(NAME stag_loops_same_on_ranks
  COMMAND $<TARGET_FILE:stag_loops_test> --gtest_filter=*CompareRankFiles* --expect-ranks=1)
set_tests_properties(stag_loops_same_on_ranks PROPERTIES FIXTURES_REQUIRED stag_loops_files TIMEOUT 60
  ENVIRONMENT "${TAMRIK_TEST_ENV};STAG_LOOPS_FILES=${CMAKE_CURRENT_BINARY_DIR}/stag_loops_np1.xml:${CMAKE_CURRENT_BINARY_DIR}/stag_loops_np4.xml")

add_executable(stag_loops_fatal ${CMAKE_CURRENT_LIST_DIR}/stag_loops_fatal.cpp)
target_link_libraries(stag_loops_fatal PRIVATE tamriklib)
foreach(entry
    "gauge_only|ks_local_loops: shift GAUGE_INVAR is not gauge invariant and symmetric; the shifted loops need gauge_invar_oper and sym_shift_oper both true"
    "no_shift_flags|ks_local_loops: shift NON_GAUGE_INVAR is not gauge invariant and symmetric; the shifted loops need gauge_invar_oper and sym_shift_oper both true"
    "sym_only|ks_local_loops: shift SYM_NON_GAUGE_INVAR is not gauge invariant and symmetric; the shifted loops need gauge_invar_oper and sym_shift_oper both true"
    "t_length|ks_local_loops: t_length = 8, but the lattice has 4 time slices"
    "one_sample|ks_local_loops: Number_of_samples = 1; at least 2 are needed for an error estimate"
    "cfgno_zero|ks_local_loops: CFGNO = 0 gives a zero generator seed"
    "estimator_shift|loop_gamma3_cross_one: shift GAUGE_INVAR is not gauge invariant and symmetric; the shifted loops need SYM_GAUGE_INVAR (gauge_invar_oper and sym_shift_oper both true)"
    "links|staggered_hadron_corr: input guage config has wrong number of dimensions 3")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME stag_loops_fatal_${case} COMMAND stag_loops_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()

# A missing version, and smearing keys their factories do not hold: the
# reason names the operator (after the factory's listing for the keys).
tamrik_add_fatal_test(NAME hadron_seqsource_fatal_nucleon_no_version COMMAND seqsource_fatal_driver nucleon_no_version
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^NUCLEON: Caught Exception in params: " STREAM stderr)
foreach(what smearing link)
  string(TOUPPER "${what}" key)
  set(key "NO_SUCH_${key}")
  tamrik_add_fatal_test(NAME hadron_seqsource_fatal_nucleon_unknown_${what}
    COMMAND seqsource_fatal_driver nucleon_unknown_${what}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key ${key} in the map: ?$" STREAM stderr
    EXPECT "1#NUCLEON: Caught Exception smearing: Factory error: unknown identifier: id = ${key}")
endforeach()

# The derivative meson and photon sources against explicit constructions.
# Large: the link-path oracle of 120 keys takes minutes unoptimised, so the
# sanitizer build leaves it to the optimised one.
tamrik_add_gtest(NAME hadron_deriv_seqsource
  SOURCES ${_hadron_tests}/deriv_seqsource_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300 LABELS large)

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
