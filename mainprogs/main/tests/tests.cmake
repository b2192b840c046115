# The program as a black box: each case runs tamrik under the launcher in a
# scratch directory and checks status, console lines and the XML output.
add_executable(tamrik_xml_values ${CMAKE_CURRENT_LIST_DIR}/xml_values.cpp)
target_link_libraries(tamrik_xml_values PRIVATE LibXml2::LibXml2)

tamrik_mpiexec_command(_tamrik_run_launch @N@)
list(JOIN _tamrik_run_launch "|" _tamrik_run_launch_s)

# case name -> the largest rank count it uses
set(_tamrik_run_cases
  minimal_np1:1 minimal_np2:2 minimal_np4:4 minimal_np2_geom:2 minimal_np4_geom:4
  defaults:1 help:2 dangling_input:2 malformed:2 missing_input:2 unknown_cfg_type:2
  classical_sf:2 unknown_measurement:2 short_seed:2 bad_nrow:2 output_is_input:2
  shared_xml_file:2 full_disk:2 wrong_type_id:4 disordered:4 weak_field:4
  example_unit:2 example_disordered:2 example_weak_field:2)
foreach(entry IN LISTS _tamrik_run_cases)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 case)
  list(GET parts 1 ranks)
  add_test(NAME tamrik_run_${case}
           COMMAND ${CMAKE_COMMAND}
             "-DCASE=${case}" "-DLAUNCH=${_tamrik_run_launch_s}" "-DEXE=$<TARGET_FILE:tamrik>"
             "-DVALUES=$<TARGET_FILE:tamrik_xml_values>" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/run_tests"
             "-DEXAMPLES=${PROJECT_SOURCE_DIR}/examples"
             -P ${CMAKE_CURRENT_LIST_DIR}/RunTamrik.cmake)
  set_tests_properties(tamrik_run_${case} PROPERTIES TIMEOUT 180 LABELS "unit;mpi;program"
    ENVIRONMENT "${TAMRIK_TEST_ENV}" PROCESSORS ${ranks})
endforeach()

# One whole run of a sample input under memcheck.
tamrik_add_memcheck_test(NAME tamrik_propagator
  COMMAND tamrik -i ${PROJECT_SOURCE_DIR}/examples/tamrik_propagator.xml -o out.xml -l log.xml)
