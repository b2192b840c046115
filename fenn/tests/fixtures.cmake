# The lattice and fill fixture of fill_fixture.h, for the tests of other folders.
add_library(fenn_test_fixtures INTERFACE)
target_include_directories(fenn_test_fixtures INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fenn_test_fixtures INTERFACE fenn tamrik_testsupport)
