# Tests of the eigenvalue measurements and the eigen-information record.
set(_inline_eig_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME eig_info_test
  SOURCES ${_inline_eig_tests}/eigeninfo_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 TIMEOUT 60)

# The measurements against the dense matrix of gamma_5 D_w. Large: the dense
# diagonalisation takes over ten minutes unoptimised, so the sanitizer build
# leaves it to the optimised one.
tamrik_add_gtest(NAME eig_meas_test
  SOURCES ${_inline_eig_tests}/inline_eig_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 4 TIMEOUT 600 LABELS large)
target_include_directories(eig_meas_test PRIVATE ${_inline_eig_tests}/../../../../actions/ferm/linop/tests)

# The whole program on sample inputs: a run of both measurements, and the
# refusals (a duplicate eigen_id, Ritz parameters a solve cannot use), each
# with status 1 on every rank and before any solve of the refused
# measurement.
set(_eig_inputs ${_inline_eig_tests}/inputs)
function(_eig_program_test name input)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  tamrik_add_output_test(NAME ${name} COMMAND $<TARGET_FILE:tamrik>
    -i ${_eig_inputs}/${input} -o ${out}.out.xml -l ${out}.log.xml ${ARGN})
endfunction()
_eig_program_test(eig_program_run eig_run.xml RANKS 2 STATUS 0 STREAM stdout TIMEOUT 120
  EXPECT "1#RITZ_KS_HERM_WILSON: ran successfully" "1#4D eig bnds" "1#TAMRIK: ran successfully")
_eig_program_test(eig_program_duplicate_id eig_duplicate_id.xml RANKS 2 STATUS 1 STREAM stderr TIMEOUT 120
  FIRST_LINE "TAMRIK: Caught Exception: NamedObjectMap::create : duplicate id = low_modes")
_eig_program_test(eig_program_duplicate_id_stdout eig_duplicate_id.xml RANKS 2 STATUS 1 STREAM stdout TIMEOUT 120
  EXPECT "1#RITZ_KS_HERM_WILSON: ran successfully" "1#Try the various factories")
foreach(entry
    "bad_neig|eig_bad_neig.xml|InlineRitzParams: Caught Exception reading XML: RitzParams: Neig = 0 must be at least 1"
    "bad_nrenorm|eig_bad_nrenorm.xml|InlineRitzParams: Caught Exception reading XML: RitzParams: Nrenorm = 0 must be at least 1"
    "bad_ndummy|eig_bad_ndummy.xml|InlineRitzParams: Caught Exception reading XML: RitzParams: Ndummy = -1 must not be negative"
    "bounds_bad_nrenorm|eigbnds_bad_nrenorm.xml|Caught Exception reading XML: Ritz: Nrenorm = 0 must be at least 1")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 case)
  list(GET parts 1 input)
  list(GET parts 2 line)
  _eig_program_test(eig_program_${case} ${input} RANKS 2 STATUS 1 STREAM stderr FIRST_LINE "${line}")
endforeach()
# More Ritz vectors than the operator's space has (3072 on the checkerboard
# of 4^3 x 8), and a count that fits the space of a 16^4 lattice but not the
# node's memory: refused before any vector is allocated.
foreach(n 1 4)
  _eig_program_test(eig_program_neig_dimension.np${n} eig_neig_dimension.xml RANKS ${n} STATUS 1 STREAM stderr
    TIMEOUT 120
    FIRST_LINE "RITZ_KS_HERM_WILSON: RitzParams: Neig = 7000 with Ndummy = 1 asks for more vectors than the dimension 3072 of the operator's space")
  _eig_program_test(eig_program_neig_memory.np${n} eig_neig_memory.xml RANKS ${n} STATUS 1 STREAM stderr
    TIMEOUT 120
    FIRST_LINE_REGEX "^RITZ_KS_HERM_WILSON: RitzParams: Neig = 393000 with Ndummy = 1 needs [0-9]+\\.[0-9] GiB on each node. this node has [0-9]+\\.[0-9] GiB of memory$")
endforeach()
# An action the factory does not know: the key listing, then the refusal.
_eig_program_test(eig_program_unknown_action eig_unknown_action.xml RANKS 2 STATUS 1 STREAM stderr
  FIRST_LINE_REGEX "^Couldnt find key NO_SUCH_ACTION in the map: $" EXPECT "1#Error: no fermact found")
