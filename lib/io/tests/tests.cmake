# Tests of the older file formats. Every file they read is composed by the
# tests' own writer (format_writer), from the byte layouts of the formats.
set(_formats_tests ${CMAKE_CURRENT_LIST_DIR})

add_library(tamrik_format_writer STATIC ${_formats_tests}/format_writer.cpp)
target_link_libraries(tamrik_format_writer PUBLIC fenn_io_testsupport)
# The reference gauge field and byte helpers of the I/O layer's tests.
target_include_directories(tamrik_format_writer PUBLIC ${_formats_tests} ${PROJECT_SOURCE_DIR}/fenn/io/tests)

tamrik_add_gtest(NAME formats_test
  SOURCES ${_formats_tests}/formats_test.cpp
  LIBS tamrik_format_writer tamrik_test_main tamriklib
  RANKS 1 2 4 8 TIMEOUT 180)
