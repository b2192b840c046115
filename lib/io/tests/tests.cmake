# Tests of the anisotropy record and the mass-kappa conversions.
tamrik_add_gtest(NAME io_param_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/param_test.cpp
  LIBS tamriklib fenn_test_main
  RANKS 1 2 TIMEOUT 60)
# Tests of the older file formats. Every file they read is composed by the
# tests' own writer (format_writer), from the byte layouts of the formats.
set(_formats_tests ${CMAKE_CURRENT_LIST_DIR})

add_library(tamrik_format_writer STATIC ${_formats_tests}/format_writer.cpp)
target_link_libraries(tamrik_format_writer PUBLIC fenn_io_testsupport tamriklib)
# The reference gauge field and byte helpers of the I/O layer's tests.
target_include_directories(tamrik_format_writer PUBLIC ${_formats_tests} ${PROJECT_SOURCE_DIR}/fenn/io/tests)

tamrik_add_gtest(NAME formats_test
  SOURCES ${_formats_tests}/formats_test.cpp ${_formats_tests}/eigen_test.cpp
  LIBS tamrik_format_writer tamrik_test_main tamriklib
  RANKS 1 2 4 8 TIMEOUT 180)

add_executable(formats_fatal ${_formats_tests}/formats_fatal.cpp)
target_link_libraries(formats_fatal PRIVATE tamrik_format_writer tamriklib)

# One refused file per case, on each rank count: status 1 and the first line
# of the reason on the error stream. Fatal errors of the core carry the node
# prefix; the readers' own reports do not.
set(_formats_fenn "Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
set(_formats_path "[^ ]*/")
function(formats_fatal case ranks regex)
  separate_arguments(ranks)
  foreach(n IN LISTS ranks)
    tamrik_add_fatal_test(NAME formats_fatal_${case}.np${n}
      COMMAND formats_fatal ${case} ${CMAKE_CURRENT_BINARY_DIR}/formats_fatal_files/${case}_np${n}
      RANKS ${n} STATUS 1 FIRST_LINE_REGEX "^${regex}$" STREAM stderr)
  endforeach()
endfunction()

formats_fatal(milc_magic "1 4" "${_formats_fenn}readMILC: unexpected magic number")
formats_fatal(milc_order "1 4" "${_formats_fenn}readMILC: only support non-sitelist format")
formats_fatal(milc_nrow "1 4" "${_formats_fenn}readMILC: unexpected lattice size: header.nrow\\[2\\]=5")
formats_fatal(milc_header_only "1 2"
  "readMILC: file ${_formats_path}milc_header_only.dat holds 90 bytes, too few for its header \\(at least 96\\)")
foreach(c "milc_truncated|147544" "milc_long|295584")
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 bytes)
  formats_fatal(${name} "1 4" "${_formats_fenn}readMILC: file ${_formats_path}${name}.dat holds ${bytes} bytes; on this lattice a MILC file holds 147552 \\(4-byte reals\\) or 295008 \\(8-byte reals\\)")
endforeach()
foreach(name milc_checksum milc_checksum_le8)
  formats_fatal(${name} "1 4"
    "${_formats_fenn}readMILC: checksum mismatch: the file says \\(sum29, sum31\\) = \\([0-9]+, [0-9]+\\), its data give \\([0-9]+, [0-9]+\\)")
endforeach()
formats_fatal(cppacs_magic "1 4" "${_formats_fenn}readCPPACS: unexpected magic number")
formats_fatal(cppacs_nz "1 4" "readCPPACS: NZ mismatch  8 4")
formats_fatal(cppacs_nt "1 2" "readCPPACS: NT mismatch  8 16")
formats_fatal(cppacs_truncated "1 4"
  "readCPPACS: file ${_formats_path}cppacs_truncated.dat holds 295935 bytes, a CPPACS gauge field of this lattice needs 295936")
formats_fatal(cppacs_long "1 4"
  "readCPPACS: file ${_formats_path}cppacs_long.dat holds 296512 bytes, a CPPACS gauge field of this lattice needs 295936")
formats_fatal(kyu_truncated "1 4"
  "readKYU: file ${_formats_path}kyu_truncated.dat holds 294336 bytes, a KYU gauge field of this lattice needs 294912")
formats_fatal(kyu_long "1 4"
  "readKYU: file ${_formats_path}kyu_long.dat holds 295488 bytes, a KYU gauge field of this lattice needs 294912")
formats_fatal(vosk_nrow "1 4" "readVosk: lattice size specified different from configuration file: nrow\\[3\\]=16")
formats_fatal(vosk_nd "1 2" "readVosk: num dimensions different from VOSK config file: header.Nd=3")
formats_fatal(vosk_version0 "1 2" "readVosk: VOSK configuration file version is invalid: version0")
formats_fatal(vosk_version8 "1 2" "readVosk: VOSK configuration file version is invalid: version8")
foreach(size 100 0)
  formats_fatal(vosk_date_size${size} "1 2" "readVosk: apparently wrong VOSK configuration file, date_size=${size}")
endforeach()
formats_fatal(vosk_banner_size "1 4" "readVosk: apparently wrong VOSK configuration file, banner_size=2000000000")
formats_fatal(vosk_banner_negative "1 2" "readVosk: apparently wrong VOSK configuration file, banner_size=-5")
formats_fatal(vosk_truncated "1 4"
  "readVosk: file ${_formats_path}vosk_truncated.dat holds [0-9]+ bytes, a version-7 header of these text sizes and the lattice needs [0-9]+")
formats_fatal(vosk_long "1 4"
  "readVosk: file ${_formats_path}vosk_long.dat holds [0-9]+ bytes, a version-7 header of these text sizes and the lattice needs [0-9]+")
formats_fatal(vosk_header_cut "1 2"
  "readVosk: file ${_formats_path}vosk_header_cut.dat holds 200 bytes, too few for its header \\(at least [0-9]+\\)")
formats_fatal(vosk_write_long_date "1 2" "${_formats_fenn}Apparently wrong configuration file, date_size=100")
formats_fatal(vosk_trunc_odd "1 2"
  "writeVoskTrunc: the Vosk site order halves the extent of direction 0, which is odd here \\(3\\)")
formats_fatal(vosk_trunc_equal "1" "${_formats_fenn}writeVoskTrunc: invalid t_start=2 t_end=2")
formats_fatal(vosk_replica_count "1" "${_formats_fenn}writeVoskReplica: invalid n_replica=0")
formats_fatal(qprop_truncated "1 4"
  "readVoskQprop: file ${_formats_path}qprop_truncated.dat holds 1179648 bytes, a propagator of this lattice needs 1179656")
formats_fatal(qprop_long "1 4"
  "readVoskQprop: file ${_formats_path}qprop_long.dat holds 1181960 bytes, a propagator of this lattice needs 1179656")
formats_fatal(ferm_truncated "1 4"
  "readVoskFerm: file ${_formats_path}ferm_truncated.dat holds 98112 bytes, a fermion of this lattice needs 98304")
formats_fatal(ferm_long "1 4"
  "readVoskFerm: file ${_formats_path}ferm_long.dat holds 98496 bytes, a fermion of this lattice needs 98304")

# The program started from each format and byte order (and from a 64-bit
# record file), on 1 and 4 ranks: format_files writes the file and the
# input, the program runs, format_files checks its output.
add_executable(format_files ${_formats_tests}/format_files.cpp)
target_link_libraries(format_files PRIVATE tamrik_format_writer)
foreach(entry milc4be:MILC milc4le:MILC milc8be:MILC milc8le:MILC kyu:KYU cppacsbe:CPPACS
        cppacsle:CPPACS vosk:VOSK telvar64:TELVAR)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 kind)
  list(GET parts 1 type)
  foreach(n 1 4)
    set(name formats_program_${kind}.np${n})
    set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/formats_program_runs/${kind}_np${n})
    tamrik_add_output_test(NAME ${name}.make COMMAND format_files ${kind} ${run_dir} ${type}
      RANKS 1 STATUS 0 STREAM stdout)
    # The program is defined after this folder: named by its file.
    tamrik_add_output_test(NAME ${name} COMMAND $<TARGET_FILE:tamrik> -i ${run_dir}/in.xml -o ${run_dir}/out.xml
      RANKS ${n} STATUS 0 STREAM stdout EXPECT "1#TAMRIK: ran successfully")
    tamrik_add_output_test(NAME ${name}.check
      COMMAND format_files check ${kind} ${run_dir} ${run_dir}/out.xml RANKS 1 STATUS 0)
    set_tests_properties(${name}.make PROPERTIES FIXTURES_SETUP ${name}.file)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}.file FIXTURES_SETUP ${name}.out
      LABELS "unit;mpi;program")
    set_tests_properties(${name}.check PROPERTIES FIXTURES_REQUIRED "${name}.file;${name}.out")
  endforeach()
endforeach()
# The primary node's report and every node's fatal line come out in any
# order: each is counted wherever it stands.
foreach(n 1 4)
  math(EXPR last "${n} - 1")
  set(lines "1#Error: index and eig_index dont match lo = 2 eig_index = 5")
  foreach(m RANGE ${last})
    list(APPEND lines "1#~Fenn m${m},n${n}@[^ ]* fatal error:  Exiting")
  endforeach()
  tamrik_add_fatal_test(NAME formats_fatal_eigen_index.np${n}
    COMMAND formats_fatal eigen_index ${CMAKE_CURRENT_BINARY_DIR}/formats_fatal_files/eigen_index_np${n}
    RANKS ${n} STATUS 1 EXPECT ${lines} STREAM stderr)
endforeach()
formats_fatal(eigen_pair_numbers "1 4" "${_formats_fenn}Eval num and evec_num are different")
formats_fatal(eigen_write_vosk "1 2" "Writing Eigenvectors only supported in Telvar format")
formats_fatal(eigen_write_short "1 2"
  "writeEigen: Neig = 3 but 2 eigenvalues and 2 eigenvectors were given")
formats_fatal(eigen_vosk_count "1 2" "Mismatch in no of low eigenvalues. Neig = 5but read 4")
# The records of how sources and propagators were made.
tamrik_add_gtest(NAME io_records_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 120)

add_executable(records_fatal ${CMAKE_CURRENT_LIST_DIR}/records_fatal.cpp)
target_link_libraries(records_fatal PRIVATE tamriklib)
foreach(entry
    "prop_version|TamrikProp parameter version 3 unsupported."
    "prop_boundary|TamrikProp: paranoia check - found a misplaced boundary"
    "multiprop_version|TamrikMultiProp parameter version 10 unsupported."
    "multiprop_boundary|TamrikMultiProp: paranoia check - found a misplaced boundary"
    "source_version|PropSourceConst parameter version 7 unsupported."
    "source_tsrce_size|PropSourceConst: Error reading source: t_srce not expected size"
    "source_neither|PropSourceConst: Error reading source: neither t_source nor t_srce found"
    "source_tsrce_decay|PropSourceConst: Error reading source: j_decay = 4 is outside 0..3"
    "source_tsource_decay|PropSourceConst: Error reading source: j_decay = 7 is outside 0..3"
    "sink_decay|PropSinkSmear: Error reading sink: j_decay = 7 is outside 0..3"
    "sink_v4_decay|PropSinkSmear: Error reading sink: j_decay = -1 is outside 0..3"
    "source_v5_wave|PropSourceConst: Error reading source: version 5 only supports S_WAVE"
    "source_v5_laplace|PropSourceConst: Error reading source: only laplace_power=0 supported"
    "smear_version|PropSourceSmear parameter version 5 unsupported."
    "sink_version|PropSinkSmear parameter version 6 unsupported."
    "seqsource_version|SeqSource parameter version 3 unsupported."
    "qqq_version|QQQBarcomp parameter version 3 unsupported."
    "qqq_count|QQQBarcomp: unexpected number of forward_props = 0"
    "qqbar_count|QQbarMescomp: unexpected number of forward_props = 0"
    "write_qprop|FennFileWriter: failed to open file /nonexistent-dir/x.lime"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME records_fatal_${case} COMMAND records_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
foreach(entry
    "source_v5_type|PropSourceConst: Error reading source: Unsupported source type= MOMENTUM_VOLUME_SOURCE  in file= .*"
    "sink_v4_type|PropSinkSmear: Error reading sink: Unsupported sink type= ODD_SINK  in file= .*"
    "source_missing_group|readXMLGroup: caught exception reading XML: XPath Query: .*Source.* did not return unique node.*"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME records_fatal_${case} COMMAND records_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "^${line}$" STREAM stderr)
endforeach()
