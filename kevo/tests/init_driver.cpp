// Starts both copies of the solver on the grid 1 x 1 x 1 x nodes and exits
// with init's status, for the tests of what init prints.
//   lines: a lattice every node can hold (4^3 x 2 nodes, Ls 8);
//   thin:  one site a node along direction 3.

#include "kevo_bluelightd_dwf.h"
#include "kevo_bluelightf_dwf.h"

#include <sorv.h>

#include <cstring>

int main(int argc, char** argv) {
  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  const int n = Sorv_get_number_of_nodes();
  const int grid[4] = {1, 1, 1, n};
  Sorv_declare_logical_topology(grid, 4);
  const bool thin = argc > 1 && std::strcmp(argv[1], "thin") == 0;
  const int lattice[5] = {4, 4, 4, thin ? n : 2 * n, 8};
  int status = Kevo_bluelightf_DWF_init(lattice, nullptr, nullptr);
  status |= Kevo_bluelightd_DWF_init(lattice, nullptr, nullptr);
  Kevo_bluelightf_DWF_fini();
  Kevo_bluelightd_DWF_fini();
  Sorv_finalize_msg_passing();
  return status;
}
