# Tests of the core's runtime. Every test program of this folder links
# fenn_test_main, which starts the core around the GoogleTest harness.
add_library(fenn_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/main_fenn.cpp)
target_link_libraries(fenn_test_main PUBLIC fenn tamrik_testsupport)

set(FENN_TEST_LIBS fenn_test_main fenn)

# One more run of a test program built by tamrik_add_gtest, with its own
# arguments (a node grid, a test filter).
function(fenn_add_run)
  cmake_parse_arguments(R "" "NAME;TARGET;RANKS;TIMEOUT" "ARGS;LABELS" ${ARGN})
  if(NOT R_TIMEOUT)
    set(R_TIMEOUT ${TAMRIK_DEFAULT_TEST_TIMEOUT})
  endif()
  tamrik_mpiexec_command(launch ${R_RANKS})
  add_test(NAME ${R_NAME} COMMAND ${launch} $<TARGET_FILE:${R_TARGET}> --expect-ranks=${R_RANKS} ${R_ARGS})
  set(labels unit ${R_LABELS})
  if(R_RANKS GREATER 1)
    list(APPEND labels mpi)
  endif()
  set_tests_properties(${R_NAME} PROPERTIES TIMEOUT ${R_TIMEOUT} LABELS "${labels}"
    ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS ${R_RANKS})
endfunction()

tamrik_add_gtest(NAME fenn_arrays_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arrays.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)

tamrik_add_gtest(NAME fenn_services_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_services.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 ARGS --gtest_filter=-*Large*)
fenn_add_run(NAME fenn_services_test.large TARGET fenn_services_test RANKS 1
             ARGS --gtest_filter=*Large* LABELS large)

tamrik_add_gtest(NAME fenn_console_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_console.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8)

tamrik_add_gtest(NAME fenn_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_layout.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 240)
# The same tables on node grids given by hand.
foreach(run "2;1 1 1 2" "2;2 1 1 1" "4;1 1 2 2" "4;2 1 1 2" "4;1 2 2 1" "8;2 1 2 2" "8;1 2 2 2" "8;2 2 2 1")
  list(GET run 0 ranks)
  list(GET run 1 grid)
  string(REPLACE " " "" tag "${grid}")
  separate_arguments(grid_args UNIX_COMMAND "${grid}")
  fenn_add_run(NAME fenn_layout_test.geom${tag}.np${ranks} TARGET fenn_layout_test RANKS ${ranks}
               ARGS -geom ${grid_args} TIMEOUT 240)
endforeach()

tamrik_add_gtest(NAME fenn_transfer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_transfer.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8)
# On a grid machine the clear-to-send token is not sent.
fenn_add_run(NAME fenn_transfer_test.grid.np4 TARGET fenn_transfer_test RANKS 4 ARGS -sorv-geom 2 2)

# Start-up and layout messages appear once, from the primary node.
add_executable(fenn_layout_demo ${CMAKE_CURRENT_LIST_DIR}/layout_demo.cpp)
target_link_libraries(fenn_layout_demo PRIVATE fenn)
tamrik_add_output_test(NAME fenn_init_layout_printed_once RANKS 4 STATUS 0 STREAM stdout
  COMMAND fenn_layout_demo -geom 1 1 2 2 -V 1
  EXPECT "1#Initialize done" "1#Lattice initialized:" "1#  problem size = 4 4 4 4"
         "1#  layout size = 2 4 4 4" "1#  logical machine size = 1 1 2 2" "1#  logical node coord = 0 0 0 0"
         "1#  subgrid size = 4 4 2 2" "1#  total volume = 256" "1#  subgrid volume = 64"
         "1#Finished lattice layout")
tamrik_add_output_test(NAME fenn_init_geom_refused RANKS 8 STATUS 1 STREAM stderr
  COMMAND fenn_layout_demo -geom 2 2 2 2
  EXPECT "1+#Fenn_initialize: Sorv_declare_logical_topology failed")

# A layer started by the program itself is kept.
add_executable(fenn_presorv_demo ${CMAKE_CURRENT_LIST_DIR}/presorv_demo.cpp)
target_link_libraries(fenn_presorv_demo PRIVATE fenn)
tamrik_add_output_test(NAME fenn_init_keeps_running_layer RANKS 2 STATUS 0 STREAM stdout
  COMMAND fenn_presorv_demo -geom 1 2 1 1
  EXPECT "2#~Fenn m0,n0@[^ ]* info:  before start-up" "1#Initialize done"
         "1#layer kept: 1, grid declared: 1, grid 1 2 1 1, nodes 2" "2#core initialised after finalize: 0")

# Standard input reaches only the primary process; the console gives every
# node what it read.
add_executable(fenn_cin_demo ${CMAKE_CURRENT_LIST_DIR}/cin_demo.cpp)
target_link_libraries(fenn_cin_demo PRIVATE fenn)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/cin_input.txt "42 hello 2.5\n")
tamrik_add_output_test(NAME fenn_console_stdin RANKS 4 STATUS 0 STREAM stdout
  COMMAND fenn_cin_demo INPUT ${CMAKE_CURRENT_BINARY_DIR}/cin_input.txt
  EXPECT "4#~node [0-3] read 42 hello 2.5 then failed 1" "1#Initialize done")

# Fatal paths.
add_executable(fenn_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/fatal_driver.cpp)
target_link_libraries(fenn_fatal_driver PRIVATE fenn)

set(fenn_fatal_prefix "^Fenn m[0-9]+,n[0-9]+@[^ ]* fatal error:  ")
function(fenn_fatal name ranks)
  tamrik_add_fatal_test(NAME fenn_fatal_${name} COMMAND fenn_fatal_driver ${ARGN} RANKS ${ranks} STATUS 1
                        STREAM stderr)
endfunction()

# Start-up.
tamrik_add_fatal_test(NAME fenn_fatal_help COMMAND fenn_fatal_driver init -h RANKS 4 STATUS 1
  FIRST_LINE_REGEX "^Usage:    .*fenn_fatal_driver options$")
tamrik_add_output_test(NAME fenn_fatal_help_text RANKS 1 STATUS 1 STREAM stderr
  COMMAND fenn_fatal_driver init -geom 1 1 1 1 -h
  EXPECT "1#options:" "1#    -h        help" "1#    -V        %d [0] verbose mode for Sorv"
         "1#    -geom     %d %d %d %d [-1,-1,-1,-1] logical machine geometry")
tamrik_add_fatal_test(NAME fenn_fatal_geom_missing COMMAND fenn_fatal_driver init -geom 1 1 2 RANKS 2 STATUS 1
  FIRST_LINE "Fenn_initialize: missing argument at the end")
foreach(bad "0" "-2" "x" "2x" "99999999999")
  string(MAKE_C_IDENTIFIER "v${bad}" tag)
  # An integer that is not positive also ends with the topology refusal.
  if(bad MATCHES "^-?[0-9]$")
    set(topology 1)
  else()
    set(topology 0)
  endif()
  tamrik_add_fatal_test(NAME fenn_fatal_geom_value_${tag} COMMAND fenn_fatal_driver init -geom 1 "${bad}" 1 1
    RANKS 1 STATUS 1
    FIRST_LINE "Fenn_initialize: invalid -geom value \"${bad}\": expected a positive integer"
    EXPECT "${topology}#Fenn_initialize: Sorv_declare_logical_topology failed")
endforeach()
tamrik_add_fatal_test(NAME fenn_fatal_init_twice COMMAND fenn_fatal_driver init_twice RANKS 2 STATUS 1
  FIRST_LINE "Fenn already inited")
tamrik_add_fatal_test(NAME fenn_fatal_finalize_twice COMMAND fenn_fatal_driver finalize_twice RANKS 2 STATUS 1
  FIRST_LINE "Fenn is not inited")

# Layout and sets.
tamrik_add_fatal_test(NAME fenn_fatal_odd_extent COMMAND fenn_fatal_driver odd_extent RANKS 1 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}Layout::create - Error: problem size not multiple of smallest size allowed for this type of layout$")
tamrik_add_fatal_test(NAME fenn_fatal_three_dims COMMAND fenn_fatal_driver three_dims RANKS 2 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}dimension of lattice size not the same as the default$")
tamrik_add_fatal_test(NAME fenn_fatal_not_divisible COMMAND fenn_fatal_driver not_divisible RANKS 4 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}Layout::create - problem size not divisible by number of processors$")
tamrik_add_fatal_test(NAME fenn_fatal_bad_extent COMMAND fenn_fatal_driver bad_extent RANKS 1 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}Layout::create - lattice extent 0 in direction 1 is not positive$")
tamrik_add_fatal_test(NAME fenn_fatal_too_large COMMAND fenn_fatal_driver too_large RANKS 1 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}Layout::create - problem size 1024 1024 1024 4 too large: the volume exceeds 2147483647 sites$")
# Refused before the layout walks its sites: a short timeout says so.
tamrik_add_fatal_test(NAME fenn_fatal_beyond_memory COMMAND fenn_fatal_driver beyond_memory RANKS 1 STATUS 1
  TIMEOUT 10
  FIRST_LINE_REGEX "${fenn_fatal_prefix}Layout::create - 1073741824 sites on this node need at least [0-9.]+ GiB \\(layout tables, generator and one gauge field\\); this node has [0-9.]+ GiB of memory$")
tamrik_add_fatal_test(NAME fenn_fatal_grid_does_not_fit COMMAND fenn_fatal_driver layout_odd_t -geom 1 1 1 2
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Sorv m[0-9]+,n2@[^ ]* error: grid size does not fit on logical topology$")
tamrik_add_fatal_test(NAME fenn_fatal_colour_range COMMAND fenn_fatal_driver colour_range RANKS 2 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}UnorderedSet: coloring is outside legal range: color\\[0\\]=2$")
tamrik_add_fatal_test(NAME fenn_fatal_ordered_mcb COMMAND fenn_fatal_driver ordered_mcb RANKS 1 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}OrderedSet: found a subset with sites not contiguous in violation of the semantics imposed by this class. Maybe this object should have been an UnorderedSet.$")

# Allocator: a failure on a node other than the primary is printed there.
tamrik_add_fatal_test(NAME fenn_fatal_bad_free COMMAND fenn_fatal_driver bad_free RANKS 1 STATUS 1
  FIRST_LINE "Pointer not found in map")
tamrik_add_fatal_test(NAME fenn_fatal_free_twice COMMAND fenn_fatal_driver free_twice RANKS 1 STATUS 1
  FIRST_LINE "Pointer not found in map")
tamrik_add_fatal_test(NAME fenn_fatal_bad_free_node1 COMMAND fenn_fatal_driver bad_free_node1 RANKS 2 STATUS 1
  FIRST_LINE "Pointer not found in map")
tamrik_add_fatal_test(NAME fenn_fatal_alloc_fail_node1 COMMAND fenn_fatal_driver alloc_fail_node1 RANKS 4 STATUS 1
  FIRST_LINE "Unable to allocate memory in allocate()")

# Misuse on one node ends the whole job.
tamrik_add_fatal_test(NAME fenn_fatal_byteswap_node1 COMMAND fenn_fatal_driver byteswap_node1 RANKS 2 STATUS 1
  FIRST_LINE "byte_swap: unsupported word size = 3")
tamrik_add_fatal_test(NAME fenn_fatal_misuse_node1 COMMAND fenn_fatal_driver misuse_node1 RANKS 4 STATUS 1
  FIRST_LINE "invalid resize in 1d")
tamrik_add_fatal_test(NAME fenn_fatal_error_exit_node1 COMMAND fenn_fatal_driver error_exit_node1 RANKS 2 STATUS 1
  FIRST_LINE_REGEX "^Fenn m1,n2@[^ ]* fatal error:  reason 5$")

# Arrays.
foreach(c "resize_view_1d;invalid resize in 1d" "assign_view_1d;invalid resize in 1d"
          "fill_empty_1d;multi1d: left hand side not initialized in ="
          "add_sizes;multi1d: Sizes incompatible in +=" "sub_sizes;multi1d: Sizes incompatible in -="
          "mul_sizes;multi1d: Sizes incompatible in *=" "resize_view_2d;invalid resize in 2d"
          "fill_empty_2d;left hand side not initialized")
  list(GET c 0 name)
  list(GET c 1 text)
  tamrik_add_fatal_test(NAME fenn_fatal_${name} COMMAND fenn_fatal_driver ${name} RANKS 1 STATUS 1
    FIRST_LINE "${text}")
endforeach()
tamrik_add_fatal_test(NAME fenn_fatal_alloc_multi1d COMMAND fenn_fatal_driver alloc_multi1d RANKS 1 STATUS 1
  FIRST_LINE_REGEX "${fenn_fatal_prefix}Unable to allocate memory in multi1d::resize\\(\\)$")

# Stop watch.
tamrik_add_fatal_test(NAME fenn_fatal_watch_stop COMMAND fenn_fatal_driver watch_stop RANKS 1 STATUS 1
  FIRST_LINE "Attempting to stop a non running stopwatch in StopWatch::stop()")
tamrik_add_fatal_test(NAME fenn_fatal_watch_unstopped COMMAND fenn_fatal_driver watch_unstopped RANKS 1 STATUS 1
  FIRST_LINE "Either stopwatch not started, or not stopped")
