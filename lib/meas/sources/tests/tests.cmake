# The source constructions and the source and sink smearings against
# oracles of their own, on several node grids.
set(_sources_tests ${CMAKE_CURRENT_LIST_DIR})
tamrik_add_gtest(NAME sources_test
  SOURCES ${_sources_tests}/sources_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)

# The same seed gives the same noise whatever the node grid: the checksums
# written on 1 and on 4 ranks must agree to the last digit printed.
foreach(n 1 4)
  tamrik_mpiexec_command(_launch ${n})
  add_test(NAME sources_noise.np${n}
    COMMAND ${_launch} $<TARGET_FILE:sources_test> --gtest_filter=*NoiseChecksums* --expect-ranks=${n})
  set_tests_properties(sources_noise.np${n} PROPERTIES FIXTURES_SETUP sources_noise_files TIMEOUT 120
    PROCESSORS ${n}
    ENVIRONMENT "${TAMRIK_TEST_ENV};SOURCES_NOISE_FILE=${CMAKE_CURRENT_BINARY_DIR}/sources_noise_np${n}.txt")
endforeach()
add_test(NAME sources_noise_same_on_ranks
  COMMAND ${CMAKE_COMMAND} -E compare_files ${CMAKE_CURRENT_BINARY_DIR}/sources_noise_np1.txt
          ${CMAKE_CURRENT_BINARY_DIR}/sources_noise_np4.txt)
set_tests_properties(sources_noise_same_on_ranks PROPERTIES FIXTURES_REQUIRED sources_noise_files)

# The staggered volume sources and their dilution cycles, and their refusals.
tamrik_add_gtest(NAME dilute_gauss_src_test
  SOURCES ${_sources_tests}/dilute_gauss_src_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 TIMEOUT 120)
add_executable(dilute_gauss_src_fatal ${_sources_tests}/dilute_gauss_src_fatal.cpp)
target_link_libraries(dilute_gauss_src_fatal PRIVATE tamriklib)
set(_stag_src_prefix "^Fenn m[0-9]+,n2@[^ ]* fatal error:  ")
foreach(entry
    "kind|Wrong type of volume source"
    "modulus|fill_volume_source: src_seperation = 0; the mod kinds need at least 1"
    "t_length|fill_volume_source: t_length = 8, but the lattice has 6 time slices along direction 3"
    "j_decay|fill_volume_source: j_decay = 4 is outside 0..3"
    "slice_counter|fill_volume_source: the time-slice counter is 3, outside 0..2"
    "colour_counter|fill_volume_source: the colour counter is 3, outside 0..2")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME dilute_gauss_src_fatal_${case} COMMAND dilute_gauss_src_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE_REGEX "${_stag_src_prefix}${line}$" STREAM stderr)
endforeach()
# A corner outside the hypercube: refused by the corner conversion.
tamrik_add_fatal_test(NAME dilute_gauss_src_fatal_corner COMMAND dilute_gauss_src_fatal corner
  RANKS 2 STATUS 1 FIRST_LINE "src_index out of range 16" STREAM stderr)
