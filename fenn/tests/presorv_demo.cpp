// A program that starts the message-passing layer itself before the core:
// the core keeps the running layer and only declares the grid. A message
// before start-up carries node 0 of 0 nodes.

#include "fenn/init.h"
#include "fenn/layout.h"

#include <sorv.h>

#include <cstdio>

int main(int argc, char** argv) {
  Fenn::Fenn_info("%s", "before start-up");
  int provided = -1;
  if (Sorv_init_msg_passing(&argc, &argv, 0, &provided) != 0) {
    return 2;
  }
  Fenn::Fenn_initialize(&argc, &argv);
  const int* dims = Sorv_get_logical_dimensions();
  if (Fenn::Layout::primaryNode()) {
    std::printf("layer kept: %d, grid declared: %d, grid %d %d %d %d, nodes %d\n", Sorv_is_initialized(),
                Sorv_logical_topology_is_declared(), dims[0], dims[1], dims[2], dims[3], Fenn::Layout::numNodes());
    std::fflush(stdout);
  }
  Fenn::Fenn_finalize();
  std::printf("core initialised after finalize: %d\n", Fenn::Fenn_isInitialized() ? 1 : 0);
  return 0;
}
