# Tests of the smearings, displacements and the fuzzed Wilson loops.
set(_smear_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME smear_link_test
  SOURCES ${_smear_tests}/link_smear_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

tamrik_add_gtest(NAME smear_quark_test
  SOURCES ${_smear_tests}/quark_smear_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

tamrik_add_gtest(NAME smear_displace_test
  SOURCES ${_smear_tests}/displace_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)

# The fuzzed Wilson loops of the glue folder, on the APE kernel above.
tamrik_add_gtest(NAME glue_fuzwilp_test
  SOURCES ${_smear_tests}/../../glue/tests/fuzwilp_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(glue_fuzwilp_test PRIVATE ${_smear_tests})

# Fatal paths: status 1 and the reason, on every rank.
add_executable(smear_fatal_driver ${_smear_tests}/smear_fatal_driver.cpp)
target_link_libraries(smear_fatal_driver PRIVATE tamriklib)
set(_smear_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
foreach(entry
    "antisym_bounds|antiSymTensor3d: indices out of bounds: i,j,k=3 0 0"
    "sym_bounds|symTensor3d: indices out of bounds: i,j,k=0 -1 0"
    "e_bounds|ETensor3d: indices out of bounds: alpha,j,k=2 0 0"
    "displace_dir|displace: invalid direction: dir=4"
    "displace_negative_dir|displace: invalid direction: dir=-1"
    "displacement_dir|displacement: invalid direction: dir=5"
    "rightB_time|antiSymTensor3d: indices out of bounds: i,j,k=3 0 0"
    "rightD_time|symTensor3d: indices out of bounds: i,j,k=3 0 0"
    "ape_version|Input parameter version 3 unsupported."
    "hyp_version|Input parameter version 6 unsupported."
    "stout_version|STOUT_SMEAR: Input version 4 unsupported."
    "link_smear_bad_dir|LINK_SMEAR: error creating link smearing: APE_SMEAR: no_smear_dir = 9 is outside 0..3 (or -1 for no direction)"
    "fuzzed_negative_tmax|Caught Exception reading XML: FUZZED_WILSON_LOOP: tmax = -1 is negative"
    "fuzzed_decay_dir|Caught Exception reading XML: FUZZED_WILSON_LOOP: j_decay = 4 is outside 0..3"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME smear_fatal_${case} COMMAND smear_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# Parameters under which no smearing would be done, while the loops are
# written as smeared ones.
foreach(entry
    "fuzzed_n_smear|Caught Exception reading XML: FUZZED_WILSON_LOOP: n_smear = -1 is negative"
    "fuzzed_blk_max|Caught Exception reading XML: FUZZED_WILSON_LOOP: BlkMax = 0 must be at least 1"
    "fuzzed_blk_max_negative|Caught Exception reading XML: FUZZED_WILSON_LOOP: BlkMax = -3 must be at least 1")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  foreach(n 1 4)
    tamrik_add_fatal_test(NAME smear_fatal_${case}.np${n} COMMAND smear_fatal_driver ${case}
      RANKS ${n} STATUS 1 FIRST_LINE "${line}" STREAM stderr)
  endforeach()
endforeach()
tamrik_add_fatal_test(NAME smear_fatal_gaus_zero_width COMMAND smear_fatal_driver gaus_zero_width
  RANKS 2 STATUS 1 LABELS mpi
  EXPECT "1#~Fenn m0,n2@[^ ]* fatal error:  gausSmear: width 0 with 2 iterations gives no finite smearing weight"
         "1#~Fenn m1,n2@[^ ]* fatal error:  gausSmear: width 0 with 2 iterations gives no finite smearing weight")
tamrik_add_fatal_test(NAME smear_fatal_stag_direction COMMAND smear_fatal_driver stag_direction
  RANKS 1 STATUS 1 FIRST_LINE_REGEX "${_smear_prefix}SymShift: direction 4 is outside 0..3$")
tamrik_add_fatal_test(NAME smear_fatal_fuzzed_lattice COMMAND smear_fatal_driver fuzzed_lattice
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_smear_prefix}Wrong lattice size for Wilson loops: $")
tamrik_add_fatal_test(NAME smear_fatal_fuzzed_lattice_stdout COMMAND smear_fatal_driver fuzzed_lattice
  RANKS 2 STATUS 1 STREAM stdout EXPECT "1# j_decay = 3and lengthr =4")
tamrik_add_fatal_test(NAME smear_fatal_link_smear_unknown COMMAND smear_fatal_driver link_smear_unknown
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key FOO_SMEAR in the map: $"
  EXPECT "1#LINK_SMEAR: error creating link smearing: Factory error: unknown identifier: id = FOO_SMEAR" "1#NONE")
tamrik_add_fatal_test(NAME smear_fatal_link_smear_no_ids COMMAND smear_fatal_driver link_smear_no_ids
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Caught Exception reading XML: .*NamedObject")

# The same numbers on 1, 2 and 4 ranks: the one-rank run writes the
# reference the others compare with.
tamrik_add_gtest(NAME smear_ranks_test
  SOURCES ${_smear_tests}/ranks_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4 8 TIMEOUT 300)
target_compile_definitions(smear_ranks_test PRIVATE
  SMEAR_RANKS_REFERENCE="${CMAKE_CURRENT_BINARY_DIR}/smear_ranks_reference.bin")
set_tests_properties(smear_ranks_test.np1 PROPERTIES FIXTURES_SETUP smear_ranks_reference)
set_tests_properties(smear_ranks_test.np2 smear_ranks_test.np4 smear_ranks_test.np8 PROPERTIES
  FIXTURES_REQUIRED smear_ranks_reference)

# The quark displacements and their fatal paths (the cases of the same
# driver).
tamrik_add_gtest(NAME smear_displacement_test
  SOURCES ${_smear_tests}/displacement_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 300)
foreach(entry
    "deriv_version|ParamsDir: parameter version 2 unsupported."
    "deriv_time_tensor|antiSymTensor3d: indices out of bounds: i,j,k=3 0 0"
    "deriv_e_component|ETensor3d: indices out of bounds: alpha,j,k=2 0 0"
    "stag_deriv_dir|displacement: invalid direction: dir=4"
    "stag_flavor_version|ParamsOneIndex: parameter version 2 unsupported."
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME smear_fatal_${case} COMMAND smear_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
foreach(entry "deriv_isign|illegal isign in plusminus" "simple_isign|illegal isign in QuarkDisplace")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME smear_fatal_${case} COMMAND smear_fatal_driver ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_smear_prefix}${line}$")
endforeach()
