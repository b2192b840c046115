/*
 * Brings up the test harness and then Fenn before running the tests.
 */
#include "fenn/init.h"
#include "tamrik_test/mpi_gtest.h"

int main(int argc, char** argv) {
  int expected = tamrik_test::init(argc, argv);
  Fenn::Fenn_initialize(&argc, &argv);
  int rc = tamrik_test::run_all_tests(expected);
  Fenn::Fenn_finalize();
  return rc;
}
