# Tests of the gamma products, spin projection, contractions, components,
# shifts and the random-number generator.
tamrik_add_gtest(NAME fenn_alg_gamma SOURCES ${CMAKE_CURRENT_LIST_DIR}/algebra_gamma_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_alg_spin SOURCES ${CMAKE_CURRENT_LIST_DIR}/algebra_spin_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 4)
tamrik_add_gtest(NAME fenn_alg_shift SOURCES ${CMAKE_CURRENT_LIST_DIR}/algebra_shift_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 180)
# More runs of a test program on node grids given by hand, each
# "ranks:grid:tag".
function(fenn_alg_grid_runs target)
  foreach(entry ${ARGN})
    string(REPLACE ":" ";" run "${entry}")
    list(GET run 0 ranks)
    list(GET run 1 geom)
    list(GET run 2 tag)
    separate_arguments(geom)
    fenn_add_run(NAME ${target}_${tag}.np${ranks} TARGET ${target} RANKS ${ranks} TIMEOUT 180 ARGS -geom ${geom})
  endforeach()
endfunction()
# Node grids with two nodes along a direction (one partner both ways) and
# with a local extent of 1 (every site's source off node).
fenn_alg_grid_runs(fenn_alg_shift "2:1 1 1 2:t2" "4:1 1 1 4:t4" "4:2 2 1 1:xy" "8:2 1 1 4:xt"
                   "8:1 2 2 2:yzt")
tamrik_add_gtest(NAME fenn_alg_random SOURCES ${CMAKE_CURRENT_LIST_DIR}/algebra_random_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 180)
fenn_alg_grid_runs(fenn_alg_random "4:1 1 1 4:t4" "4:2 2 1 1:xy" "8:1 2 2 2:yzt" "8:2 1 1 4:xt")

add_executable(fenn_alg_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/algebra_fatal_driver.cpp)
target_link_libraries(fenn_alg_fatal_driver PRIVATE fenn)
set(fenn_alg_fatal_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
foreach(run "gamma-16;1;GammaType: gamma matrix number 16 is outside 0..15"
            "gamma-negative;2;GammaType: gamma matrix number -1 is outside 0..15"
            "peek-spin;1;peekSpin: spin index 4 is outside 0..3"
            "peek-staggered;1;peekSpin: spin index 1 is outside 0..0"
            "poke-color;2;pokeColor: colour row index 3 is outside 0..2"
            "poke-spin-column;1;pokeSpin: spin column index -1 is outside 0..3"
            "seed-zero;2;RNG::setrn: the seed is zero\\; it would give only zero uniform and non-finite Gaussian numbers"
            "seed-limb;1;RNG::setrn: seed limb 0 is 5000, outside 0..4095"
            "coordinate-4;1;dimension out of bounds"
            "coordinate-negative;2;dimension out of bounds"
            "shift-direction;2;shift: direction 4 is outside 0..3"
            "shift-sign;1;shift: sign 0 is neither \\+1 nor -1")
  list(GET run 0 what)
  list(GET run 1 ranks)
  list(GET run 2 text)
  tamrik_add_fatal_test(NAME fenn_alg_fatal_${what} COMMAND fenn_alg_fatal_driver ${what} RANKS ${ranks}
                        STATUS 1 FIRST_LINE_REGEX "${fenn_alg_fatal_prefix}${text}$" STREAM stderr)
endforeach()
tamrik_add_fatal_test(NAME fenn_alg_fatal_map-two-nodes COMMAND fenn_alg_fatal_driver map-two-nodes -geom 1 1 2 2
                      RANKS 4 STATUS 1
                      FIRST_LINE_REGEX "${fenn_alg_fatal_prefix}Map: for now only allow 1 destination node$"
                      STREAM stderr)
