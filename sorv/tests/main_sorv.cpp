/*
 * Starts the test framework and then the layer, records in start_up what start-up returned, runs
 * the tests and shuts the layer down.
 */
#include "sorv.h"
#include "sorv_test_main.h"
#include "tamrik_test/mpi_gtest.h"

namespace sorv_test {
StartUp start_up;
}

int main(int argc, char** argv) {
  const int expected = tamrik_test::init(argc, argv);
  sorv_test::StartUp& s = sorv_test::start_up;
  s.status = Sorv_init_msg_passing(&argc, &argv, 3, &s.provided);
  s.last_error = Sorv_get_error_number(nullptr);
  s.argc = argc;
  s.argv = argv;
  const int rc = tamrik_test::run_all_tests(expected);
  Sorv_finalize_msg_passing();
  return rc;
}
