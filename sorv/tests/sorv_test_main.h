#pragma once
// What the test programs' main saw when it started the layer.

#include <gtest/gtest.h>

#include "sorv.h"

namespace sorv_test {

struct StartUp {
  Sorv_status_t status = -1;
  int provided = -1;
  Sorv_status_t last_error = -1;
  int argc = 0;
  char** argv = nullptr;
};

extern StartUp start_up;

// True on every node when the condition holds on every node: a check that
// fails anywhere fails everywhere.
inline bool on_all_nodes(bool local) {
  int ok = local ? 1 : 0;
  int all = 0;
  MPI_Allreduce(&ok, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  return all == 1;
}

}  // namespace sorv_test
