/*
 * Runs the tests between starting and finalising message passing, and returns their status.
 */
#include "tamrik_test/mpi_gtest.h"

#include <sorv.h>

int main(int argc, char** argv) {
  const int expected = tamrik_test::init(argc, argv);
  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  const int rc = tamrik_test::run_all_tests(expected);
  Sorv_finalize_msg_passing();
  return rc;
}
