# The smearing measurements through the measurement factory and the
# named-object map.
tamrik_add_gtest(NAME smear_inline_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/inline_smear_test.cpp
  LIBS tamrik_test_main tamrik_physics_fixture
  RANKS 1 2 4 TIMEOUT 300)
target_include_directories(smear_inline_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../../smear/tests)
