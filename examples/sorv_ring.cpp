// Lays an 8^4 lattice over the job's nodes, passes a token once round the
// ring of forward neighbours along every axis of the node grid, and checks a
// global sum: a first look at the message-passing layer on N ranks.
#include "sorv.h"

#include <cstdio>

int main(int argc, char** argv) {
  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);

  const int lattice[4] = {8, 8, 8, 8};
  if (Sorv_layout_grid(lattice, 4) != 0) {
    Sorv_abort_string(1, "sorv_ring: the 8^4 lattice does not fit this node count");
  }
  const int* grid = Sorv_get_logical_dimensions();
  const int* sub = Sorv_get_subgrid_dimensions();
  const int me = Sorv_get_node_number();
  if (Sorv_is_primary_node()) {
    std::printf("nodes %d, node grid %d %d %d %d, sub-lattice %d %d %d %d\n",
                Sorv_get_number_of_nodes(), grid[0], grid[1], grid[2], grid[3], sub[0], sub[1],
                sub[2], sub[3]);
  }

  int ok = 1;
  for (int axis = 0; axis < 4; ++axis) {
    int send = me;
    int recv = -1;
    Sorv_msgmem_t* smem = Sorv_declare_msgmem(&send, sizeof send);
    Sorv_msgmem_t* rmem = Sorv_declare_msgmem(&recv, sizeof recv);
    Sorv_msghandle_t* hs[2] = {Sorv_declare_send_relative(smem, axis, +1, 0),
                               Sorv_declare_receive_relative(rmem, axis, -1, 0)};
    Sorv_msghandle_t* both = Sorv_declare_multiple(hs, 2);
    if (both == nullptr) {
      Sorv_abort_string(1, "sorv_ring: could not declare the messages");
    }
    Sorv_start(both);
    Sorv_wait(both);
    // The backward neighbour's number, computed independently from the grid.
    int coords[4];
    for (int d = 0; d < 4; ++d) coords[d] = Sorv_get_logical_coordinates()[d];
    coords[axis] = (coords[axis] + grid[axis] - 1) % grid[axis];
    if (recv != Sorv_get_node_number_from(coords)) ok = 0;
    Sorv_free_msghandle(both);
    Sorv_free_msgmem(smem);
    Sorv_free_msgmem(rmem);
  }

  int sum = me;
  Sorv_sum_int(&sum);
  const int n = Sorv_get_number_of_nodes();
  if (sum != n * (n - 1) / 2) ok = 0;
  Sorv_sum_int(&ok);
  if (Sorv_is_primary_node()) {
    std::printf("ring exchange along 4 axes and global sum: %s\n",
                ok == n ? "correct on every node" : "WRONG");
  }
  Sorv_finalize_msg_passing();
  return ok == n ? 0 : 1;
}
