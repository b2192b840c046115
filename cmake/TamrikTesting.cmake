# Test helpers shared by every library folder.
#
#   tamrik_add_gtest(NAME n SOURCES ... [LIBS ...] [RANKS 1 2 4 8] [TIMEOUT s] [LABELS ...])
#     builds one GoogleTest program and registers it once per rank count,
#     run through mpiexec. The program is told the rank count it must see
#     (--expect-ranks=N) so that a launcher of the other MPI, which would start
#     N singletons, fails instead of passing N times on rank 0.
#
#   tamrik_add_output_test(NAME n COMMAND exe [args...] [RANKS r] [STATUS s]
#                          [FIRST_LINE text | FIRST_LINE_REGEX re]
#                          [EXPECT "<count>#<line>"...] [INPUT file]
#                          [STREAM stdout|stderr] [TIMEOUT s] [LABELS ...])
#     runs a command under mpiexec and checks its exit status (without STATUS:
#     any failure), the first line it printed on the stream, and how often
#     given lines occur there: <count> exact or "<n>+" (at least), a <line>
#     starting with '~' a regular expression for the whole line (no '|' in
#     it). INPUT is given as standard input. See CheckOutput.cmake.
#
#   tamrik_add_fatal_test(...)
#     the same, for a command that must end the job.
#
#   tamrik_add_memcheck_test(NAME n COMMAND exe [args...] [TIMEOUT s])
#     runs a command on one rank under valgrind's memcheck as the test
#     memcheck.<n> (label memcheck) in a scratch directory of its own; any
#     error memcheck reports, or a failing exit status, fails it. Registered
#     only when valgrind is found and the build is not sanitized.

# mpiexec flags: OpenMPI refuses root without its two variables, refuses more
# ranks than cores without --oversubscribe, and pins every concurrent job to
# the same cores unless told --bind-to none. Waiting ranks yield the core, so
# that a loaded machine running many multi-rank tests at once does not starve.
execute_process(COMMAND ${MPIEXEC_EXECUTABLE} --version
                OUTPUT_VARIABLE _tamrik_mpiexec_version ERROR_VARIABLE _tamrik_mpiexec_version
                RESULT_VARIABLE _tamrik_rc)
if(_tamrik_mpiexec_version MATCHES "Open MPI|OpenRTE")
  set(TAMRIK_MPI_FLAVOUR "openmpi")
  set(TAMRIK_MPIEXEC_FLAGS --oversubscribe --bind-to none)
  set(TAMRIK_TEST_ENV OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
                      OMPI_MCA_rmaps_base_oversubscribe=1 OMPI_MCA_btl_vader_single_copy_mechanism=none
                      OMPI_MCA_mpi_yield_when_idle=1)
else()
  set(TAMRIK_MPI_FLAVOUR "mpich")
  set(TAMRIK_MPIEXEC_FLAGS)
  set(TAMRIK_TEST_ENV)
endif()
message(STATUS "MPI launcher: ${MPIEXEC_EXECUTABLE} (${TAMRIK_MPI_FLAVOUR})")
if(TAMRIK_SANITIZE)
  # MPI libraries keep allocations alive until exit; leaks of ours are still
  # caught by the one-rank unit tests' UBSan/ASan checks of bad accesses.
  list(APPEND TAMRIK_TEST_ENV ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
                              UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
endif()

set(TAMRIK_DEFAULT_TEST_TIMEOUT 120)

function(tamrik_mpiexec_command out ranks)
  set(${out} ${MPIEXEC_EXECUTABLE} ${MPIEXEC_NUMPROC_FLAG} ${ranks} ${TAMRIK_MPIEXEC_FLAGS} PARENT_SCOPE)
endfunction()

function(tamrik_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;RANKS;LABELS;ARGS" ${ARGN})
  if(NOT T_RANKS)
    set(T_RANKS 1)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${TAMRIK_DEFAULT_TEST_TIMEOUT})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tamrik_testsupport)
  foreach(n IN LISTS T_RANKS)
    tamrik_mpiexec_command(launch ${n})
    # Each run in a folder of its own: runs on several rank counts go at
    # once, and the files a test writes must not meet another's.
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/run/${T_NAME}.np${n})
    file(MAKE_DIRECTORY ${dir})
    add_test(NAME ${T_NAME}.np${n}
             COMMAND ${launch} $<TARGET_FILE:${T_NAME}> --expect-ranks=${n} ${T_ARGS}
             WORKING_DIRECTORY ${dir})
    set(labels unit ${T_LABELS})
    if(n GREATER 1)
      list(APPEND labels mpi)
    endif()
    set_tests_properties(${T_NAME}.np${n} PROPERTIES
      TIMEOUT ${T_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${TAMRIK_TEST_ENV}"
      PROCESSORS ${n})
  endforeach()
endfunction()

function(tamrik_add_output_test)
  # Read from the arguments themselves: a line may hold a semicolon.
  cmake_parse_arguments(PARSE_ARGV 0 T "" "NAME;RANKS;STATUS;FIRST_LINE;FIRST_LINE_REGEX;STREAM;TIMEOUT;INPUT"
                        "COMMAND;EXPECT;LABELS")
  if(NOT T_RANKS)
    set(T_RANKS 1)
  endif()
  if(NOT T_STREAM)
    set(T_STREAM stderr)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  # The script stops the command a little before CTest would stop the script,
  # so that the output is still shown.
  if(T_TIMEOUT GREATER 20)
    math(EXPR run_timeout "${T_TIMEOUT} - 10")
  else()
    set(run_timeout ${T_TIMEOUT})
  endif()
  list(GET T_COMMAND 0 exe)
  list(REMOVE_AT T_COMMAND 0)
  if(TARGET ${exe})
    set(exe $<TARGET_FILE:${exe}>)
  endif()
  tamrik_mpiexec_command(launch ${T_RANKS})
  # Lists travel to the checking script as one string each; '|' separates items.
  list(JOIN launch "|" launch_s)
  list(JOIN T_COMMAND "|" args_s)
  list(JOIN T_EXPECT "|" expect_s)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/run/${T_NAME})
  file(MAKE_DIRECTORY ${dir})
  add_test(NAME ${T_NAME} WORKING_DIRECTORY ${dir}
           COMMAND ${CMAKE_COMMAND}
             "-DLAUNCH=${launch_s}" "-DEXE=${exe}" "-DARGS=${args_s}" "-DINPUT=${T_INPUT}"
             "-DSTATUS=${T_STATUS}" "-DSTREAM=${T_STREAM}" "-DTIMEOUT=${run_timeout}"
             "-DFIRST_LINE=${T_FIRST_LINE}" "-DFIRST_LINE_REGEX=${T_FIRST_LINE_REGEX}"
             "-DEXPECT=${expect_s}"
             -P ${PROJECT_SOURCE_DIR}/cmake/CheckOutput.cmake)
  set(labels unit ${T_LABELS})
  if(NOT "${T_STATUS}" STREQUAL "0")
    list(APPEND labels fatal)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    LABELS "${labels}" ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS ${T_RANKS})
endfunction()

function(tamrik_add_fatal_test)
  # Each argument is passed on whole, semicolons and all.
  set(args)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 0 ${last})
    string(REPLACE ";" "\\;" a "${ARGV${i}}")
    list(APPEND args "${a}")
  endforeach()
  tamrik_add_output_test(${args})
endfunction()

# Memcheck sees inside libraries the sanitizers cannot (libxml2 is not
# instrumented); valgrind cannot run a sanitized program. Only the MPI
# libraries' own noise is suppressed (cmake/memcheck_mpi.supp).
if(NOT TAMRIK_SANITIZE)
  find_program(TAMRIK_VALGRIND valgrind)
endif()
set(TAMRIK_MEMCHECK_FLAGS --tool=memcheck --error-exitcode=97 --num-callers=40 --track-origins=yes
    --leak-check=full --errors-for-leak-kinds=definite,possible
    --suppressions=${PROJECT_SOURCE_DIR}/cmake/memcheck_mpi.supp)

function(tamrik_add_memcheck_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT TAMRIK_VALGRIND)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  list(GET T_COMMAND 0 exe)
  list(REMOVE_AT T_COMMAND 0)
  if(TARGET ${exe})
    set(exe $<TARGET_FILE:${exe}>)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/memcheck/${T_NAME})
  file(MAKE_DIRECTORY ${dir})
  tamrik_mpiexec_command(launch 1)
  add_test(NAME memcheck.${T_NAME}
           COMMAND ${launch} ${TAMRIK_VALGRIND} ${TAMRIK_MEMCHECK_FLAGS} ${exe} ${T_COMMAND}
           WORKING_DIRECTORY ${dir})
  # The error count is checked besides the status, in case a launcher does
  # not pass the status on.
  set_tests_properties(memcheck.${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS memcheck
    ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS 1
    FAIL_REGULAR_EXPRESSION "ERROR SUMMARY: [1-9]")
endfunction()
