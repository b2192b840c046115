# Tests of the program driver and its framework, and of the gluonic
# observables and the gauge start-up. Their programs link tamrik_test_main,
# which starts the program's own layer (options and all) around the
# GoogleTest harness.
add_library(tamrik_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/init/tests/main_driver.cpp)
target_link_libraries(tamrik_test_main PUBLIC tamriklib tamrik_testsupport)

tamrik_add_gtest(NAME tamrik_framework_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/init/tests/framework_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/init/tests/cmdline_test.cpp
  LIBS tamrik_test_main tamriklib
  RANKS 1 2 4
  TIMEOUT 120)

tamrik_add_gtest(NAME tamrik_glue_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/meas/glue/tests/glue_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/meas/glue/tests/startup_test.cpp
  LIBS tamrik_test_main tamriklib
  RANKS 1 2 4 8
  TIMEOUT 120)

# Fatal paths of the framework: status 1 and the first line of the reason.
add_executable(tamrik_framework_fatal ${CMAKE_CURRENT_LIST_DIR}/init/tests/fatal_driver.cpp)
target_link_libraries(tamrik_framework_fatal PRIVATE tamriklib)
foreach(entry
    "handle_cast|Dynamic cast failed in Handle::cast()"
    "empty_xml_file|makeXMLFileName: empty xml file"
    "default_set_twice|set: gauge field already initialized"
    "default_get_empty|get: gauge field not initialized"
    "plaquette_version|InlinePlaquetteParams::Param_t: 1 unsupported."
    "plaquette_unknown_id|PLAQUETTE: map call failed: NamedObjectMap::get : unknown id = nope"
    "enum_registered_twice|Enum-String Insertion Failure. Enum=0 String=MILC"
    "nan_link|gaugeStartup: the gauge field read from nan_link_2.lime holds links that are not finite numbers (NaN or infinite)"
    "inf_link|gaugeStartup: the gauge field read from inf_link_2.lime holds links that are not finite numbers (NaN or infinite)"
)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 line)
  tamrik_add_fatal_test(NAME tamrik_framework_fatal_${case} COMMAND tamrik_framework_fatal ${case}
    RANKS 2 STATUS 1 FIRST_LINE "${line}" STREAM stderr)
endforeach()
# Lines that end in a blank: matched by pattern, the blank included.
tamrik_add_fatal_test(NAME tamrik_framework_fatal_plaquette_unknown_state
  COMMAND tamrik_framework_fatal plaquette_unknown_state
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Couldnt find key NO_SUCH_STATE in the map: $" STREAM stderr)
tamrik_add_fatal_test(NAME tamrik_framework_fatal_enum_unwritable COMMAND tamrik_framework_fatal enum_unwritable
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^No string found for enum EigenVecType with value 0 while attempting to write XML $"
  STREAM stderr)
tamrik_add_fatal_test(NAME tamrik_framework_fatal_missing_name COMMAND tamrik_framework_fatal missing_name
  RANKS 2 STATUS 1 FIRST_LINE_REGEX "^Caught Exception Reading XML: .*Name" STREAM stderr)
