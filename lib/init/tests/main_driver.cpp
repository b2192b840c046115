/*
 * Runs the tests between Tamrik's start and shutdown and returns their result code.
 */
#include "init/tamrik_init.h"
#include "tamrik_test/mpi_gtest.h"

int main(int argc, char** argv) {
  int expected = tamrik_test::init(argc, argv);
  Tamrik::initialize(&argc, &argv);
  int rc = tamrik_test::run_all_tests(expected);
  Tamrik::finalize();
  return rc;
}
