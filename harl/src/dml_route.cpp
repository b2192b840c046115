/*
 * Moves byte buffers between numbered nodes and combines values over the whole job on top of the
 * Sorv message calls. Point-to-point traffic goes straight through transfer or, on a grid machine
 * with a declared logical topology, hop by hop through DML_grid_route and relative. Each node
 * works out its own part from its node number, so routes, broadcasts and reductions need matching
 * calls on the nodes concerned. Message failures come back as a status, while a failed reduction
 * ends the job.
 */
#include "dml.h"

#include <sorv.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One blocking message, declared, started, waited for and freed here.
int transfer(void* buf, size_t size, int node, bool send)
{
  Sorv_msgmem_t* mm = Sorv_declare_msgmem(buf, size);
  if (mm == nullptr) {
    std::printf("%s(%d): can't declare %zu bytes of message memory: %s\n", send ? "DML_send_bytes" : "DML_get_bytes",
                Sorv_get_node_number(), size, Sorv_get_error_string(nullptr));
    return SORV_ERR_MALLOC;
  }
  Sorv_msghandle_t* mh = send ? Sorv_declare_send_to(mm, node, 0) : Sorv_declare_receive_from(mm, node, 0);
  if (mh == nullptr) {
    const int status = Sorv_get_error_number(nullptr);
    std::printf("%s(%d): can't declare a message with node %d: %s\n", send ? "DML_send_bytes" : "DML_get_bytes",
                Sorv_get_node_number(), node, Sorv_error_string(status));
    Sorv_free_msgmem(mm);
    // The caller must see a failure even when the library recorded no error number, so 0 is
    // replaced here.
    return status != 0 ? status : SORV_ERR_INVALID_MESSAGE;
  }
  int status = Sorv_start(mh);
  if (status == 0) status = Sorv_wait(mh);
  Sorv_free_msghandle(mh);
  Sorv_free_msgmem(mm);
  return status;
}

// A message to or from a logical neighbour along an axis.
int relative(void* buf, size_t size, int axis, int dir, bool send)
{
  Sorv_msgmem_t* mm = Sorv_declare_msgmem(buf, size);
  if (mm == nullptr) {
    Sorv_fprintf(stderr, "%s: can't declare message memory\n", "DML_grid_route");
    return SORV_ERR_MALLOC;
  }
  Sorv_msghandle_t* mh =
      send ? Sorv_declare_send_relative(mm, axis, dir, 0) : Sorv_declare_receive_relative(mm, axis, dir, 0);
  if (mh == nullptr) {
    Sorv_fprintf(stderr, "Sorv_declare_receive_relative returned NULL\n");
    Sorv_free_msgmem(mm);
    return SORV_ERR_INVALID_MESSAGE;
  }
  int status = Sorv_start(mh);
  // Start and wait failures both become SORV_ERR_GENERAL, whereas transfer hands on the library's
  // own status.
  if (status != 0) {
    Sorv_fprintf(stderr, "Sorv_start() failed on receive in DML_route\n");
    status = SORV_ERR_GENERAL;
  } else if (Sorv_wait(mh) != 0) {
    Sorv_fprintf(stderr, "Sorv_wait() recv on send in DML_route\n");
    status = SORV_ERR_GENERAL;
  }
  Sorv_free_msghandle(mh);
  Sorv_free_msgmem(mm);
  return status;
}

// Whether c lies on the stretch from a to b travelled in direction dir
// around a ring of the given extent, both ends included.
bool on_stretch(int c, int a, int b, int dir, int extent)
{
  // The % operator keeps the sign of a negative difference, hence the added extent and the second
  // %. With extent 8, a = 6, b = 1 and dir = 1 the length is 3: c = 7 has travelled 1 and lies on
  // the stretch, c = 3 has travelled 5 and does not.
  const int travelled = ((dir > 0 ? c - a : a - c) % extent + extent) % extent;
  const int length = ((dir > 0 ? b - a : a - b) % extent + extent) % extent;
  return travelled <= length;
}

// Reduction callback that adds in to inout modulo 2^64. The values are copied because a void
// pointer promises no alignment.
void peq_uint64(void* inout, void* in)
{
  uint64_t a;
  uint64_t b;
  std::memcpy(&a, inout, sizeof a);
  std::memcpy(&b, in, sizeof b);
  a += b;
  std::memcpy(inout, &a, sizeof a);
}

// The pair DML_agree_status reduces. A node without a failure enters the node count as its number,
// which is above every real one.
struct NodeStatus {
  int node;
  int status;
};

// Keeping the lower node number makes the result independent of the order in which pairs are
// combined.
void first_failure(void* inout, void* in)
{
  NodeStatus a;
  NodeStatus b;
  std::memcpy(&a, inout, sizeof a);
  std::memcpy(&b, in, sizeof b);
  if (b.node < a.node) std::memcpy(inout, &b, sizeof b);
}

// A global reduction that fails leaves the nodes without a common value:
// no caller could go on consistently, so the job ends.
[[noreturn]] void collective_failed(const char* who, int status)
{
  std::string text = std::string(who) + ": global reduction failed: " + Sorv_error_string(status);
  Sorv_abort_string(1, text.c_str());
}

} // namespace

int DML_send_bytes(void* buf, size_t size, int tonode)
{
  return transfer(buf, size, tonode, true);
}

int DML_get_bytes(void* buf, size_t size, int fromnode)
{
  return transfer(buf, size, fromnode, false);
}

int DML_broadcast_bytes(void* buf, size_t size, int this_node, int from_node)
{
  int status = 0;
  if (from_node != 0) {
    if (this_node == from_node) status = DML_send_bytes(buf, size, 0);
    if (this_node == 0) status = DML_get_bytes(buf, size, from_node);
  }
  // The broadcast runs even after a failed first leg, since a node that skipped it would leave the
  // others waiting. The data starts from node 0, which is why another source sends it there first.
  const int bstatus = Sorv_broadcast(buf, size);
  return status != 0 ? status : bstatus;
}

// Off the grid, my_io_node sends scratch to new_node, which blocks until it arrives. Other nodes,
// and a handover to the same node, pass straight through.
int DML_clear_to_send(void* scratch, size_t size, int my_io_node, int new_node)
{
  if (Sorv_get_msg_passing_type() == SORV_MACHINE_GRID) return 0;
  const int this_node = Sorv_get_node_number();
  if (this_node == my_io_node && new_node != my_io_node) return DML_send_bytes(scratch, size, new_node);
  if (this_node == new_node && new_node != my_io_node) return DML_get_bytes(scratch, size, my_io_node);
  return 0;
}

// Picks the shorter way round the ring, and a tie keeps the direct sign. With extent 8, going from
// 1 to 7 gives d = 6 and 12 > 8, so -1; going from 0 to 4 gives 8 <= 8, so +1.
int DML_get_path_dir(int from, int to, int extent)
{
  const int d = to - from;
  const int sign = d >= 0 ? 1 : -1;
  return 2 * (d >= 0 ? d : -d) <= extent ? sign : -sign;
}

int DML_grid_route(void* buf, size_t size, int fromnode, int tonode)
{
  static const char* const myname = "DML_grid_route";
  if (!Sorv_logical_topology_is_declared()) {
    Sorv_fprintf(stderr, "%s: Sorv logical topology not declared\n", myname);
    return SORV_ERR_TOPOLOGY_EXISTS;
  }
  const int ndim = Sorv_get_logical_number_of_dimensions();
  const int* dims = Sorv_get_logical_dimensions();
  const int me = Sorv_get_node_number();
  int* from = Sorv_get_logical_coordinates_from(fromnode);
  int* to = Sorv_get_logical_coordinates_from(tonode);
  int* mine = Sorv_get_logical_coordinates_from(me);
  if (from == nullptr || to == nullptr || mine == nullptr) {
    Sorv_fprintf(stderr, "%s: Sorv_get_logical_coordinates_from failed\n", myname);
    std::free(from);
    std::free(to);
    std::free(mine);
    return SORV_ERR_MALLOC;
  }

  // The route corrects axis 0 first, then axis 1 and so on. A node on it therefore matches to
  // below axis k and from above it, and k is the axis it sends along. If no axis differs, this
  // node is tonode.
  int k = 0;
  while (k < ndim && mine[k] == to[k]) ++k;
  bool takes_part = k == ndim;
  if (!takes_part) {
    takes_part = true;
    for (int j = k + 1; j < ndim; ++j)
      if (mine[j] != from[j]) takes_part = false;
    const int dir = DML_get_path_dir(from[k], to[k], dims[k]);
    if (takes_part) takes_part = on_stretch(mine[k], from[k], to[k], dir, dims[k]);
  }

  int status = 0;
  if (takes_part && size > static_cast<size_t>(INT_MAX)) {
    Sorv_fprintf(stderr, "%s: %zu bytes are more than one message holds\n", myname, size);
    status = SORV_ERR_MEMORY_TOO_LARGE;
  } else if (takes_part) {
    const bool receives = me != fromnode;
    const bool sends = me != tonode;
    char* hop = nullptr;
    void* target = buf;
    // A node in the middle of the route forwards from its own buffer, so the caller's buf is left
    // alone there.
    if (receives && sends) {
      hop = static_cast<char*>(std::malloc(size > 0 ? size : 1));
      if (hop == nullptr) {
        Sorv_fprintf(stderr, "%s: can't malloc the hop buffer\n", myname);
        status = SORV_ERR_MALLOC;
      }
      target = hop;
    }
    if (status == 0 && receives) {
      // The last hop into this node ran along the highest axis that has already left from. On a 4
      // by 4 grid from (0,0) to (2,1), node (2,0) has k = 1 but receives along axis 0 and then
      // sends along axis 1.
      int m = (me == tonode ? ndim : k + 1) - 1;
      while (m > 0 && mine[m] == from[m]) --m;
      const int dir = DML_get_path_dir(from[m], to[m], dims[m]);
      status = relative(target, size, m, -dir, false);
    }
    if (status == 0 && sends) {
      const int dir = DML_get_path_dir(from[k], to[k], dims[k]);
      status = relative(target, size, k, dir, true);
    }
    std::free(hop);
  }
  std::free(from);
  std::free(to);
  std::free(mine);
  return status;
}

extern "C" int DML_route_bytes(void* buf, size_t size, int from_node, int to_node)
{
  // The data is already in place, so no message is needed.
  if (from_node == to_node) return 0;
  // Hops follow the logical grid once there is one; before it is declared
  // the two nodes talk directly.
  if (Sorv_get_msg_passing_type() == SORV_MACHINE_GRID && Sorv_logical_topology_is_declared())
    return DML_grid_route(buf, size, from_node, to_node);
  const int me = Sorv_get_node_number();
  if (me == to_node) return DML_get_bytes(buf, size, from_node);
  if (me == from_node) return DML_send_bytes(buf, size, to_node);
  return 0;
}

int DML_sum_int(int* value)
{
  int v = *value;
  const int status = Sorv_sum_int(&v);
  if (status != 0) collective_failed("DML_sum_int", status);
  *value = v;
  return status;
}

int DML_sum_uint64_t(uint64_t* value)
{
  uint64_t v = *value;
  const int status = Sorv_binary_reduction(&v, sizeof v, peq_uint64);
  if (status != 0) collective_failed("DML_sum_uint64_t", status);
  *value = v;
  return status;
}

int DML_global_xor(uint32_t* value)
{
  // The upper bits of a wider unsigned long are zero on every node, so they stay zero under xor
  // and the narrowing loses nothing.
  unsigned long v = *value;
  const int status = Sorv_xor_ulong(&v);
  if (status != 0) collective_failed("DML_global_xor", status);
  *value = static_cast<uint32_t>(v);
  return status;
}

// Acts as a barrier: the sum cannot be complete before every node has contributed. Its value is
// discarded.
void DML_sync()
{
  int five = 5;
  const int status = Sorv_sum_int(&five);
  if (status != 0) collective_failed("DML_sync", status);
}

// Gives every node the status of the lowest-numbered failing node. With 4 nodes where 1 and 3 fail
// with 7 and 9, the pairs (4,0), (1,7), (4,0), (3,9) reduce to (1,7), so all return 7.
int DML_agree_status(int status)
{
  NodeStatus ns{status != 0 ? Sorv_get_node_number() : Sorv_get_number_of_nodes(), status};
  if (Sorv_binary_reduction(&ns, sizeof ns, first_failure) != 0) {
    // Without an agreed verdict the nodes would go separate ways.
    Sorv_abort_string(1, "DML_agree_status: the nodes cannot agree on a status");
  }
  return ns.node < Sorv_get_number_of_nodes() ? ns.status : 0;
}

int DML_io_node(int node)
{
  return Sorv_io_node(node);
}

int DML_master_io_node()
{
  return Sorv_master_io_node();
}

void DML_checksum_combine(DML_Checksum* checksum)
{
  DML_global_xor(&checksum->suma);
  DML_global_xor(&checksum->sumb);
}
