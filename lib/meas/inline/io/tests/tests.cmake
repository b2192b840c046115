# The named-object I/O measurements through the measurement factory: round
# trips of every writer and reader, files identical on every rank count
# (the one-rank run writes the files the others compare with), and the
# fatal paths.
set(_namedio_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME namedio_test
  SOURCES ${_namedio_tests}/named_io_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4 8
  TIMEOUT 300)
target_include_directories(namedio_test PRIVATE ${_namedio_tests}/../../../gfix/tests
                                                ${_namedio_tests}/../../glue/tests)
# The runs share one folder: N ranks compare with the one-rank run's files.
target_compile_definitions(namedio_test PRIVATE NAMEDIO_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/namedio_files")
set_tests_properties(namedio_test.np1 PROPERTIES FIXTURES_SETUP namedio_one_rank_files)
set_tests_properties(namedio_test.np2 namedio_test.np4 namedio_test.np8 PROPERTIES FIXTURES_REQUIRED namedio_one_rank_files)

# Fatal paths on 2 ranks: status 1 and the first line of the reason. Each
# entry is "<case>|<line>"; a line starting with '~' is a regular expression.
add_executable(namedio_fatal_driver ${_namedio_tests}/named_io_fatal_driver.cpp)
target_link_libraries(namedio_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)
target_include_directories(namedio_fatal_driver PRIVATE ${_namedio_tests}/../../glue/tests)
foreach(entry
    "unknown_type|~^Couldnt find key LatticeStaggeredFermion in the map: ?$"
    "read_unknown_type|~^Couldnt find key LatticeStaggeredPropagator in the map: ?$"
    "missing_dir|FennFileWriter: failed to open file no_such_dir/p.lime"
    "missing_dir_multifile|~^FennFileWriter: failed to open file no_such_dir/f.lime"
    "full_device_at_close|FennFileWriter: failed to open file /dev/full"
    "vosk_full_device|writeVoskTrunc: error writing file /dev/full"
    "nersc_full_device|writeArchiv: error writing configuration"
    "xml_full_device|XML_WRITE_NAMED_OBJECT: error message: error writing XML file /dev/full"
    "xml_missing_dir|Error opening write file = no_such_dir/f.xml"
    "nersc_not_su3|~^NERSC_WRITE_NAMED_OBJECT: error message: refusing to write g: 1024 links are not in SU\\(3\\) within 1e-5"
    "vosk_no_kappa|~^VOSK_WRITE_NAMED_OBJECT: error message: the record XML of p gives no hopping parameter"
    "vosk_missing_trunc_key|~^InlineVoskWriteNamedObjParams: caught Exception reading XML: .*t_end"
    "erase_twice|ERASE_NAMED_OBJECT: error message: NamedObjectMap::erase : erasing unknown id = p"
    "use_after_erase|HARL_WRITE_NAMED_OBJECT: error message: NamedObjectMap::get : unknown id = p"
    "cast|HARL_WRITE_NAMED_OBJECT: cast error"
    "nersc_cast|NERSC_WRITE_NAMED_OBJECT: cast error"
    "duplicate_read|HARL_READ_NAMED_OBJECT: map call failed: NamedObjectMap::create : duplicate id = p"
    "missing_volfmt|~^Caught Exception parsing XML: .*file_volfmt"
    "eig_count_mismatch|HARL_WRITE_NAMED_OBJECT: error message: EigenInfo eig holds 2 eigenvalues but 1 eigenvectors; its file would not say how many vectors it holds"
    "eig_n_vec_huge|HARL_READ_NAMED_OBJECT: map call failed: EigenInfo file eig_bad.lime: n_vec = 1000000 in its first record, but the file has room for 0 to 0 eigenvectors"
    "eig_n_vec_negative|HARL_READ_NAMED_OBJECT: map call failed: EigenInfo file eig_bad.lime: n_vec = -1 in its first record, but the file has room for 0 to 0 eigenvectors"
    "eig_n_vec_missing|~^Caught Exception while reading XML: .*n_vec"
    "gaussian_duplicate|GAUSSIAN_INIT_NAMED_OBJECT: error message: NamedObjectMap::create : duplicate id = p"
    "gaussian_unknown_type|~^Couldnt find key LatticeFermion in the map: ?$")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  if(line MATCHES "^~")
    string(SUBSTRING "${line}" 1 -1 line)
    tamrik_add_fatal_test(NAME namedio_fatal_${case} COMMAND namedio_fatal_driver ${case}
      RANKS 2 STATUS 1 FIRST_LINE_REGEX "${line}" STREAM stderr)
  else()
    tamrik_add_fatal_test(NAME namedio_fatal_${case} COMMAND namedio_fatal_driver ${case}
      RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
  endif()
endforeach()
# Truncation ranges from the input are checked before anything is written.
foreach(entry "vosk_trunc_empty|writeVoskTrunc: invalid t_start=1 t_end=1"
              "vosk_trunc_direction|writeVoskTrunc: invalid direction for truncation, j_decay=4")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME namedio_fatal_${case} COMMAND namedio_fatal_driver ${case}
    RANKS 2 STATUS 1 STREAM stderr EXPECT "1+#~Fenn m0,n2@[^ ]* fatal error: +${line} ?")
endforeach()

# The unknown type lists the map's keys in byte order; the failed writes
# erase nothing and print no success.
tamrik_add_fatal_test(NAME namedio_fatal_unknown_type_keys COMMAND namedio_fatal_driver unknown_type
  RANKS 2 STATUS 1 STREAM stderr
  EXPECT "1#LatticeFermion" "1#LatticePropagatorD" "1#Multi1dLatticeColorMatrixF"
         "1#HARL_WRITE_NAMED_OBJECT: error message: FunctionMap error: unknown identifier: id = LatticeStaggeredFermion")
foreach(case missing_dir missing_dir_multifile full_device_at_close)
  tamrik_add_fatal_test(NAME namedio_fatal_${case}_kept COMMAND namedio_fatal_driver ${case}
    RANKS 2 STATUS 1 STREAM stdout EXPECT "0#Object erased" "0#~Object successfully written.*")
endforeach()
# A file that cannot be written whole: the record library names the failed
# write on the console and the writer ends the job.
tamrik_add_fatal_test(NAME namedio_fatal_full_device COMMAND namedio_fatal_driver full_device
  RANKS 2 STATUS 1 STREAM stdout
  EXPECT "1#~Harl_write_file_header\\(0\\): error writing private file XML.*" "0#Object erased"
         "0#~Object successfully written.*")

# The program runs the I/O measurements from its input on 2 ranks.
tamrik_add_output_test(NAME namedio_program_run COMMAND $<TARGET_FILE:tamrik> -i ${_namedio_tests}/named_io_run.xml -o namedio_run_out.xml
  RANKS 2 STATUS 0 STREAM stdout TIMEOUT 120
  EXPECT "1#TAMRIK: ran successfully" "2#HARL_READ_NAMED_OBJECT: ran successfully"
         "1#NERSC_READ_NAMED_OBJECT: ran successfully" "1#VOSK_READ_NAMED_OBJECT: ran successfully"
         "1#u_harl" "1#u_nersc" "1#u_vosk" "1#default_gauge_field" "2#Object erased")
