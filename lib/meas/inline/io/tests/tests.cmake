# The named-object I/O measurements through the measurement factory: round
# trips of every writer and reader, files identical on every rank count
# (the one-rank run writes the files the others compare with), and the
# fatal paths.
set(_namedio_tests ${CMAKE_CURRENT_LIST_DIR})

tamrik_add_gtest(NAME namedio_test
  SOURCES ${_namedio_tests}/named_io_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4
  TIMEOUT 300)
target_include_directories(namedio_test PRIVATE ${_namedio_tests}/../../../gfix/tests)
set_tests_properties(namedio_test.np1 PROPERTIES FIXTURES_SETUP namedio_one_rank_files)
set_tests_properties(namedio_test.np2 namedio_test.np4 PROPERTIES FIXTURES_REQUIRED namedio_one_rank_files)
