// The layer on a real job: start-up record, layout on this job's nodes,
// declared messages (contiguous, strided, struct memory; multiples), global
// operations and printing. Every expected value is computed independently on
// each node.

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sorv_test_main.h"
#include "tamrik_test/mpi_gtest.h"

namespace {

using Ints = std::vector<int>;
using sorv_test::on_all_nodes;

int me() { return Sorv_get_node_number(); }
int nodes() { return Sorv_get_number_of_nodes(); }

// Output written to a standard stream by action, read back.
std::string capture(FILE* stream, const std::function<void()>& action) {
  // Text buffered before the redirection must go to the old target, or it would turn up in the
  // captured output.
  std::fflush(stream);
  const int fd = fileno(stream);
  // The duplicate keeps the original target open while fd points at the temporary file; the second
  // dup2 restores it from there.
  const int saved = dup(fd);
  FILE* tmp = std::tmpfile();
  dup2(fileno(tmp), fd);
  action();
  // Flushing must come before the descriptor is restored, otherwise text still in the buffer would
  // escape to the real stream.
  std::fflush(stream);
  dup2(saved, fd);
  close(saved);
  std::string text;
  // The redirected descriptor shares its file position with tmp, which therefore stands at the end
  // of the written text.
  std::rewind(tmp);
  char chunk[512];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, tmp)) > 0) {
    text.append(chunk, n);
  }
  std::fclose(tmp);
  return text;
}

// Builds the expected start of a printed line. On node 0 of 4 on host h, the tag " error" gives
// "Sorv m0,n4@h error:".
std::string prefix(const char* tag) {
  return "Sorv m" + std::to_string(me()) + ",n" + std::to_string(nodes()) + "@" +
         Sorv_global_m->host_name + tag + ":";
}

TEST(SorvStartUp, MachineRecord) {
  const sorv_test::StartUp& s = sorv_test::start_up;
  EXPECT_EQ(s.status, 0);
  // The main program passes 3 as the third argument of the start-up call, yet the value handed
  // back must be 0.
  EXPECT_EQ(s.provided, 0);
  EXPECT_EQ(s.last_error, 0);
  EXPECT_EQ(Sorv_is_initialized(), 1);
  EXPECT_EQ(nodes(), tamrik_test::world_size());
  EXPECT_EQ(me(), tamrik_test::world_rank());
  EXPECT_EQ(Sorv_is_primary_node(), me() == 0 ? 1 : 0);
  EXPECT_EQ(Sorv_get_msg_passing_type(), SORV_MACHINE_SWITCH);
  EXPECT_EQ(Sorv_get_allocated_number_of_dimensions(), 0);
  EXPECT_EQ(Sorv_get_allocated_dimensions(), nullptr);
  EXPECT_EQ(Sorv_get_allocated_coordinates(), nullptr);
  EXPECT_EQ(Sorv_io_node(5), 5);
  EXPECT_EQ(Sorv_master_io_node(), 0);

  char host[256] = {};
  // The last byte is left out of the size, so the zeroed buffer stays terminated even if the name
  // is cut.
  gethostname(host, sizeof host - 1);
  EXPECT_STREQ(Sorv_global_m->host_name, host);

  int result = 0;
  MPI_Comm_compare(Sorv_COMM_WORLD, MPI_COMM_WORLD, &result);
  // Congruent means the same processes in the same order but a separate communication context; the
  // very same communicator would compare as MPI_IDENT.
  EXPECT_EQ(result, MPI_CONGRUENT) << "the layer talks on its own duplicate";

  // The setters return the previous value, so the second call both checks the first and puts 0
  // back for later tests.
  EXPECT_EQ(Sorv_verbose(3), 0);
  EXPECT_EQ(Sorv_verbose(0), 3);
  EXPECT_EQ(Sorv_profcontrol(2), 0);
  EXPECT_EQ(Sorv_profcontrol(0), 2);
  EXPECT_EQ(Sorv_get_total_sorv_time(), 0.0);
  Sorv_reset_total_sorv_time();
  EXPECT_EQ(Sorv_get_total_sorv_time(), 0.0);
}

// The grid the chooser gives 8x8x8x8 on this many nodes.
Ints expected_grid(int n) {
  // The lengths multiply to n, and the last axes are split first. A node count not listed gives an
  // empty grid, which the layout test rejects.
  switch (n) {
    case 1: return {1, 1, 1, 1};
    case 2: return {1, 1, 1, 2};
    case 4: return {1, 1, 2, 2};
    case 8: return {1, 2, 2, 2};
    default: return {};
  }
}

// Splits a number into coordinates with axis 0 running fastest, by taking remainders. Node 5 on
// {1, 2, 2, 2} gives 0, then 5 % 2 = 1, 2 % 2 = 0 and 1 % 2 = 1, so {0, 1, 0, 1}.
Ints lex_coordinates(int node, const Ints& e) {
  Ints c(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    c[i] = node % e[i];
    node /= e[i];
  }
  return c;
}

// Inverse of lex_coordinates, working from the last axis down. {0, 1, 0, 1} on {1, 2, 2, 2} goes
// 1, 2, 5, 5 and returns node 5.
int lex_node(const Ints& c, const Ints& e) {
  int node = 0;
  // The index is unsigned, so it is tested before the decrement; a plain i >= 0 would hold for
  // ever.
  for (std::size_t i = e.size(); i-- > 0;) {
    node = node * e[i] + c[i];
  }
  return node;
}

// ASSERT_EQ returns from this helper alone, so a calling test carries on after a failure here.
void lay_out_8888() {
  const Ints lattice = {8, 8, 8, 8};
  ASSERT_EQ(Sorv_layout_grid(lattice.data(), 4), 0);
}

TEST(SorvLayout, ChoosesAndDeclaresTheGridOfThisJob) {
  // No topology is declared in this test beforehand, so the grid checked below is the one the
  // layout call picks.
  lay_out_8888();
  const Ints grid = expected_grid(nodes());
  ASSERT_FALSE(grid.empty());
  ASSERT_EQ(Sorv_logical_topology_is_declared(), 1);
  ASSERT_EQ(Sorv_get_logical_number_of_dimensions(), 4);
  const Ints got(Sorv_get_logical_dimensions(), Sorv_get_logical_dimensions() + 4);
  EXPECT_EQ(got, grid);
  const Ints mine = lex_coordinates(me(), grid);
  EXPECT_EQ(Ints(Sorv_get_logical_coordinates(), Sorv_get_logical_coordinates() + 4), mine);
  Ints sub(4);
  int sites = 1;
  for (int i = 0; i < 4; ++i) {
    // Each axis of 8 sites is shared evenly. On 4 nodes the grid {1, 1, 2, 2} gives blocks of {8,
    // 8, 4, 4}, which is 1024 sites.
    sub[i] = 8 / grid[i];
    sites *= sub[i];
  }
  EXPECT_EQ(Ints(Sorv_get_subgrid_dimensions(), Sorv_get_subgrid_dimensions() + 4), sub);
  EXPECT_EQ(Sorv_get_number_of_subgrid_sites(), sites);

  for (int node = 0; node < nodes(); ++node) {
    int* c = Sorv_get_logical_coordinates_from(node);
    // The returned array belongs to the caller, so its values are copied before it is freed.
    const Ints coords(c, c + 4);
    std::free(c);
    EXPECT_EQ(coords, lex_coordinates(node, grid));
    EXPECT_EQ(Sorv_get_node_number_from(coords.data()), node);
  }
  for (int d = 0; d < 4; ++d) {
    Ints b = mine;
    Ints f = mine;
    // Adding the axis length first keeps the remainder from going negative: coordinate 0 on an
    // axis of 2 gives (0 + 2 - 1) % 2 = 1. On an axis of 1 the neighbour is the node itself.
    b[d] = (mine[d] + grid[d] - 1) % grid[d];
    f[d] = (mine[d] + 1) % grid[d];
    // With four axes, neighbours holds the backward nodes in entries 0 to 3 and the forward nodes
    // in entries 4 to 7.
    EXPECT_EQ(Sorv_topo->neighbours[d], lex_node(b, grid)) << d;
    EXPECT_EQ(Sorv_topo->neighbours[4 + d], lex_node(f, grid)) << d;
  }
  // Every node has a place of its own.
  int seen = 1 << lex_node(mine, grid);
  int all = 0;
  MPI_Allreduce(&seen, &all, 1, MPI_INT, MPI_BOR, MPI_COMM_WORLD);
  // On 4 nodes the bits 1, 2, 4 and 8 must combine to 15; two nodes claiming one place would leave
  // a bit clear.
  EXPECT_EQ(all, (1 << nodes()) - 1);
}

TEST(SorvLayout, DeclaredTopologyAndRefusalsKeepThePreviousState) {
  const int n = nodes();
  // Declares a single axis over all nodes, replacing whatever topology an earlier test left
  // behind.
  ASSERT_EQ(Sorv_declare_logical_topology(&n, 1), 0);
  const Ints lattice = {8, 8, 8, 8};
  ASSERT_EQ(Sorv_layout_grid(lattice.data(), 4), 0);
  // The layout call must keep a declared topology instead of choosing its own four-axis grid.
  EXPECT_EQ(Sorv_get_logical_number_of_dimensions(), 1);
  // Only the first lattice axis is divided; axes the topology lacks stay whole. On 4 nodes this is
  // {2, 8, 8, 8}.
  const Ints sub = {8 / n, 8, 8, 8};
  EXPECT_EQ(Ints(Sorv_get_subgrid_dimensions(), Sorv_get_subgrid_dimensions() + 4), sub);

  const int wrong = n + 1;
  std::string err = capture(stderr, [&] {
    EXPECT_EQ(Sorv_declare_logical_topology(&wrong, 1), SORV_ERR_INVALID_ARGUMENT);
  });
  // The message ends in a newline of its own and printing adds another, hence the two at the end.
  EXPECT_EQ(err, prefix(" error") +
                     " Sorv_declare_logical_topology: requested machine size not equal to "
                     "number of nodes\n\n");
  // The refused declaration must leave the earlier axis length in place.
  EXPECT_EQ(Sorv_get_logical_dimensions()[0], n);

  // On one node any lattice fits, so there is no refusal to test. Three sites cannot be shared
  // evenly by 2, 4 or 8 nodes.
  if (n > 1) {
    const Ints odd = {3, 3, 3, 3};
    err = capture(stderr, [&] { EXPECT_EQ(Sorv_layout_grid(odd.data(), 4), SORV_ERR_GENERAL); });
    EXPECT_EQ(err, prefix(" error") + " grid size does not fit on logical topology\n\n");
    EXPECT_EQ(Ints(Sorv_get_subgrid_dimensions(), Sorv_get_subgrid_dimensions() + 4), sub);
  }
}

// A local block of the 8^4 lattice whose every site holds a value computed
// from its global site and the round of the exchange.
struct Block {
  // Nodes per axis, local sites per axis, and this node's place in the grid. The values in v are
  // stored with axis 0 running fastest.
  Ints grid, sub, coords;
  std::vector<double> v;

  // Copies the layout in force at this moment, so a topology with four axes and a lattice layout
  // must be declared first.
  Block() {
    grid.assign(Sorv_get_logical_dimensions(), Sorv_get_logical_dimensions() + 4);
    sub.assign(Sorv_get_subgrid_dimensions(), Sorv_get_subgrid_dimensions() + 4);
    coords.assign(Sorv_get_logical_coordinates(), Sorv_get_logical_coordinates() + 4);
    v.resize(static_cast<std::size_t>(Sorv_get_number_of_subgrid_sites()));
  }
  // Value of the global site g in round r.
  static double value(const Ints& g, int r) {
    // The lattice has 4096 sites, so rounds never share a value: site 4095 in round 0 gives 4095
    // and site 0 in round 1 gives 4096. Data left over from an earlier round therefore counts as
    // wrong, and all the values are exact in a double.
    return static_cast<double>(lex_node(g, {8, 8, 8, 8}) + 4096 * r);
  }
  Ints local(std::size_t i) const { return lex_coordinates(static_cast<int>(i), sub); }
  Ints global(const Ints& x) const {
    Ints g(4);
    for (int i = 0; i < 4; ++i) {
      // The block starts at coords[i] * sub[i]. With coordinate 1, 4 local sites and x[i] = 2, the
      // global coordinate is 6.
      g[i] = coords[i] * sub[i] + x[i];
    }
    return g;
  }
  void fill(int r) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] = value(global(local(i)), r);
    }
  }
  // Face geometry along axis d: runs of `inner` sites, `outer` of them,
  // `inner * sub[d]` sites apart.
  std::size_t inner(int d) const {
    // Axes below d run faster, so their sites lie next to each other. For a block {8, 8, 4, 4} and
    // d = 2, inner is 64 and outer is 4, with runs starting 256 sites apart. For d = 0 the product
    // is empty and inner is 1.
    std::size_t n = 1;
    for (int i = 0; i < d; ++i) n *= static_cast<std::size_t>(sub[i]);
    return n;
  }
  std::size_t outer(int d) const {
    std::size_t n = 1;
    for (int i = d + 1; i < 4; ++i) n *= static_cast<std::size_t>(sub[i]);
    return n;
  }
  std::size_t face(int d) const { return inner(d) * outer(d); }
  // Points at the first site whose coordinate on axis d is s. For the block {8, 8, 4, 4}, d = 2
  // and s = 3 this is 192 sites in.
  double* slice(std::vector<double>& data, int d, int s) const {
    return data.data() + static_cast<std::size_t>(s) * inner(d);
  }
  std::vector<double> pack(int d, int s) const {
    std::vector<double> out;
    // Walking in storage order yields the face in the order in which the strided description
    // visits it, so all memory kinds can be checked against the same expected list.
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (local(i)[d] == s) out.push_back(v[i]);
    }
    return out;
  }
  // What arrives from the neighbour in direction dir (+1: the forward
  // neighbour's slice 0; -1: the backward neighbour's last slice), in face
  // order.
  std::vector<double> expected(int d, int dir, int r) const {
    std::vector<double> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const Ints x = local(i);
      // Sites of the local slice 0 supply the other three coordinates in face order; the
      // coordinate along d is then replaced by the neighbour's.
      if (x[d] != 0) continue;
      Ints g = global(x);
      // Both cases wrap around the 8-site axis. With coordinate 1 and 4 local sites, forward gives
      // 8 % 8 = 0 and backward gives (4 + 7) % 8 = 3; adding 7 instead of subtracting 1 avoids a
      // negative remainder.
      g[d] = dir > 0 ? ((coords[d] + 1) * sub[d]) % 8 : (coords[d] * sub[d] + 7) % 8;
      out.push_back(value(g, r));
    }
    return out;
  }
  // Face entries of a received block-shaped array at slice 0.
  std::vector<double> unpack(const std::vector<double>& data, int d) const {
    std::vector<double> out;
    for (std::size_t i = 0; i < data.size(); ++i) {
      // Both receive fields take their data at slice 0, whichever neighbour it came from.
      if (local(i)[d] == 0) out.push_back(data[i]);
    }
    return out;
  }
};

// Contiguous sends packed copies of the faces, strided sends them straight from the field, and
// strided_array adds a small header to each face.
enum class Memory { contiguous, strided, strided_array };

// One variant of the exchange: every axis, both directions, declared once as
// two multiples of per-axis multiples and run for 100 rounds.
void ring_exchange(Memory kind) {
  const Ints grid = expected_grid(nodes());
  // Declares the four-axis grid again, because an earlier test may have left a one-axis topology
  // and Block reads four entries.
  ASSERT_EQ(Sorv_declare_logical_topology(grid.data(), 4), 0);
  lay_out_8888();
  // Must follow the layout call, whose results the constructor copies.
  Block block;
  const int rounds = 100;
  struct Axis {
    // In the send names fwd and bwd tell where the data goes; in the receive names they tell which
    // neighbour it comes from.
    std::vector<double> send_fwd, send_bwd, recv_fwd, recv_bwd;  // contiguous
    std::vector<double> field_fwd, field_bwd;                    // strided receive targets
    // One outgoing header serves both directions, since both carry the same node number and round.
    double header_out[2] = {0, 0};
    double header_fwd[2] = {0, 0};
    double header_bwd[2] = {0, 0};
  };
  // The vector gets its full size at once, because the declared memories point into its elements
  // and any later move would leave those pointers dangling.
  std::vector<Axis> axes(4);
  std::vector<Sorv_msgmem_t*> memories;
  // Remembers the declared memories, so that one loop can free them after the handles are gone.
  auto keep = [&](Sorv_msgmem_t* m) {
    EXPECT_NE(m, nullptr);
    memories.push_back(m);
    return m;
  };
  auto strided_face = [&](double* base, int d) {
    const std::size_t run = block.inner(d) * sizeof(double);
    // The stride counts bytes from the start of one run to the next. For the block {8, 8, 4, 4}
    // and d = 2 there are 4 runs of 512 bytes, 2048 bytes apart.
    return keep(Sorv_declare_strided_msgmem(base, run, static_cast<int>(block.outer(d)),
                                            static_cast<ptrdiff_t>(run) * block.sub[d]));
  };
  auto struct_face = [&](double* base, int d, double* header) {
    const std::size_t run = block.inner(d) * sizeof(double);
    // Piece 0 is the face and piece 1 the header of two adjacent doubles. Sender and receiver list
    // them in the same order, so the bytes land in matching places.
    void* const bases[2] = {base, header};
    const size_t sizes[2] = {run, sizeof(double)};
    const int counts[2] = {static_cast<int>(block.outer(d)), 2};
    const ptrdiff_t strides[2] = {static_cast<ptrdiff_t>(run) * block.sub[d], sizeof(double)};
    return keep(Sorv_declare_strided_array_msgmem(bases, sizes, counts, strides, 2));
  };

  std::vector<Sorv_msghandle_t*> fwd_axes, bwd_axes;
  for (int d = 0; d < 4; ++d) {
    Axis& a = axes[static_cast<std::size_t>(d)];
    const std::size_t f = block.face(d);
    a.send_fwd.assign(f, 0);
    a.send_bwd.assign(f, 0);
    // The exchanged values are never negative, so -1 marks an entry that no message has written.
    a.recv_fwd.assign(f, -1);
    a.recv_bwd.assign(f, -1);
    a.field_fwd.assign(block.v.size(), -1);
    a.field_bwd.assign(block.v.size(), -1);
    Sorv_msgmem_t *out_fwd = nullptr, *out_bwd = nullptr, *in_fwd = nullptr, *in_bwd = nullptr;
    const int last = block.sub[d] - 1;
    switch (kind) {
      case Memory::contiguous:
        out_fwd = keep(Sorv_declare_msgmem(a.send_fwd.data(), f * sizeof(double)));
        out_bwd = keep(Sorv_declare_msgmem(a.send_bwd.data(), f * sizeof(double)));
        in_fwd = keep(Sorv_declare_msgmem(a.recv_fwd.data(), f * sizeof(double)));
        in_bwd = keep(Sorv_declare_msgmem(a.recv_bwd.data(), f * sizeof(double)));
        break;
      case Memory::strided:
        // The forward neighbour needs this node's last slice and the backward neighbour needs
        // slice 0.
        out_fwd = strided_face(block.slice(block.v, d, last), d);
        out_bwd = strided_face(block.slice(block.v, d, 0), d);
        in_fwd = strided_face(block.slice(a.field_fwd, d, 0), d);
        in_bwd = strided_face(block.slice(a.field_bwd, d, 0), d);
        break;
      case Memory::strided_array:
        out_fwd = struct_face(block.slice(block.v, d, last), d, a.header_out);
        out_bwd = struct_face(block.slice(block.v, d, 0), d, a.header_out);
        in_fwd = struct_face(block.slice(a.field_fwd, d, 0), d, a.header_fwd);
        in_bwd = struct_face(block.slice(a.field_bwd, d, 0), d, a.header_bwd);
        break;
    }
    ASSERT_TRUE(out_fwd && out_bwd && in_fwd && in_bwd);
    // The pair groups traffic flowing one way: what a node sends towards +1 reaches the next node
    // from its -1 side. On an axis of two nodes both partners are the same node.
    Sorv_msghandle_t* fwd[2] = {Sorv_declare_send_relative(out_fwd, d, +1, 0),
                                Sorv_declare_receive_relative(in_bwd, d, -1, 0)};
    Sorv_msghandle_t* bwd[2] = {Sorv_declare_send_relative(out_bwd, d, -1, 0),
                                Sorv_declare_receive_relative(in_fwd, d, +1, 0)};
    ASSERT_TRUE(fwd[0] && fwd[1] && bwd[0] && bwd[1]);
    fwd_axes.push_back(Sorv_declare_multiple(fwd, 2));
    bwd_axes.push_back(Sorv_declare_multiple(bwd, 2));
  }
  Sorv_msghandle_t* forward = Sorv_declare_multiple(fwd_axes.data(), 4);
  Sorv_msghandle_t* backward = Sorv_declare_multiple(bwd_axes.data(), 4);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(backward, nullptr);
  // Four axes with one send and one receive each make 8 requests; the inner multiples add none of
  // their own.
  EXPECT_EQ(forward->request_count, 8);

  // Mismatches are counted and reported once after the loop, rather than for each value in 100
  // rounds.
  long bad = 0;
  for (int r = 0; r < rounds; ++r) {
    // The strided kinds send straight from block.v, so it may change only while nothing is in
    // flight; both multiples finished in the round before.
    block.fill(r);
    for (int d = 0; d < 4; ++d) {
      Axis& a = axes[static_cast<std::size_t>(d)];
      a.header_out[0] = me();
      a.header_out[1] = r;
      if (kind == Memory::contiguous) {
        // Into the declared buffers: they must not move.
        const std::vector<double> f = block.pack(d, block.sub[d] - 1);
        const std::vector<double> b = block.pack(d, 0);
        std::copy(f.begin(), f.end(), a.send_fwd.begin());
        std::copy(b.begin(), b.end(), a.send_bwd.begin());
      }
    }
    // Three ways of finishing: wait, poll, wait on an array.
    EXPECT_EQ(Sorv_start(forward), 0);
    // Rounds 0, 3, 6 and so on wait for the forward exchange; the others poll it.
    if (r % 3 == 0) {
      EXPECT_EQ(Sorv_wait(forward), 0);
    } else {
      while (!Sorv_is_complete(forward)) {
      }
    }
    EXPECT_EQ(Sorv_start(backward), 0);
    if (r % 3 == 2) {
      // By now polling has already finished forward, so this also checks that the array wait
      // accepts a handle with nothing in flight.
      Sorv_msghandle_t* both[2] = {backward, forward};
      EXPECT_EQ(Sorv_wait_all(both, 2), 0);
    } else {
      EXPECT_EQ(Sorv_wait(backward), 0);
    }
    for (int d = 0; d < 4; ++d) {
      Axis& a = axes[static_cast<std::size_t>(d)];
      std::vector<double> got_bwd = a.recv_bwd;
      std::vector<double> got_fwd = a.recv_fwd;
      // Strided receives land inside a full-size field, so the face is taken out before comparing.
      if (kind != Memory::contiguous) {
        got_bwd = block.unpack(a.field_bwd, d);
        got_fwd = block.unpack(a.field_fwd, d);
      }
      bad += got_bwd != block.expected(d, -1, r);
      bad += got_fwd != block.expected(d, +1, r);
      if (kind == Memory::strided_array) {
        // The first header entry must name the neighbour the face came from, and the second the
        // current round.
        bad += a.header_bwd[0] != Sorv_topo->neighbours[d] || a.header_bwd[1] != r;
        bad += a.header_fwd[0] != Sorv_topo->neighbours[4 + d] || a.header_fwd[1] != r;
      }
    }
  }
  EXPECT_EQ(bad, 0);
  // This check is collective, so the nodes must all reach it; one bad node makes it fail on all of
  // them.
  EXPECT_TRUE(on_all_nodes(bad == 0));
  // Freeing the outermost handles is enough, as the messages and inner multiples belong to them.
  Sorv_free_msghandle(forward);
  Sorv_free_msghandle(backward);
  for (Sorv_msgmem_t* m : memories) {
    Sorv_free_msgmem(m);
  }
  // Strided receives touch nothing outside the face.
  if (kind != Memory::contiguous) {
    long outside = 0;
    for (int d = 0; d < 4; ++d) {
      const Axis& a = axes[static_cast<std::size_t>(d)];
      for (std::size_t i = 0; i < a.field_fwd.size(); ++i) {
        // Away from slice 0 both fields must still hold the -1 they were filled with.
        if (block.local(i)[d] != 0) {
          outside += a.field_fwd[i] != -1 || a.field_bwd[i] != -1;
        }
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

TEST(SorvMessages, FaceExchangeContiguous) { ring_exchange(Memory::contiguous); }
TEST(SorvMessages, FaceExchangeStrided) { ring_exchange(Memory::strided); }
TEST(SorvMessages, FaceExchangeStruct) { ring_exchange(Memory::strided_array); }

TEST(SorvMessages, RingOfNodesThroughMultiplesOfMultiples) {
  const int n = nodes();
  // With a single axis over all nodes, steps of +1 and -1 along axis 0 lead to fwd and bwd, so
  // relative and direct addressing can be mixed.
  ASSERT_EQ(Sorv_declare_logical_topology(&n, 1), 0);
  const int fwd = (me() + 1) % n;
  const int bwd = (me() + n - 1) % n;
  long out[3] = {0, 0, 0};
  long in[3] = {-1, -1, -1};
  Sorv_msgmem_t* mo[3];
  Sorv_msgmem_t* mi[3];
  for (int k = 0; k < 3; ++k) {
    mo[k] = Sorv_declare_msgmem(&out[k], sizeof(long));
    mi[k] = Sorv_declare_msgmem(&in[k], sizeof(long));
  }
  // Three levels: ((send0, recv0), send1), recv1, and (send2, recv2).
  Sorv_msghandle_t* s0 = Sorv_declare_send_to(mo[0], fwd, 0);
  Sorv_msghandle_t* r0 = Sorv_declare_receive_from(mi[0], bwd, 0);
  Sorv_msghandle_t* s1 = Sorv_declare_send_relative(mo[1], 0, +1, 0);
  Sorv_msghandle_t* r1 = Sorv_declare_receive_relative(mi[1], 0, 0, 0);  // 0: backward
  Sorv_msghandle_t* s2 = Sorv_declare_send_to(mo[2], fwd, 0);
  Sorv_msghandle_t* r2 = Sorv_declare_receive_from(mi[2], bwd, 0);
  // The relative declarations must have been turned into the same node numbers as computed by hand
  // above.
  EXPECT_EQ(s1->dest_node, fwd);
  EXPECT_EQ(r1->src_node, bwd);
  EXPECT_EQ(s0->kind, SORV_MSG_SEND);
  EXPECT_EQ(r0->kind, SORV_MSG_RECEIVE);
  EXPECT_EQ(s0->src_node, me());
  EXPECT_EQ(r0->dest_node, me());
  EXPECT_EQ(s0->tag, SORV_MSG_TAG);

  Sorv_msghandle_t* l0[2] = {s0, r0};
  Sorv_msghandle_t* inner = Sorv_declare_multiple(l0, 2);
  Sorv_msghandle_t* l1[2] = {inner, s1};
  Sorv_msghandle_t* middle = Sorv_declare_multiple(l1, 2);
  Sorv_msghandle_t* l2[2] = {s2, r2};
  Sorv_msghandle_t* other = Sorv_declare_multiple(l2, 2);
  Sorv_msghandle_t* l3[3] = {middle, r1, other};
  Sorv_msghandle_t* all = Sorv_declare_multiple(l3, 3);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->kind, SORV_MSG_MULTIPLE);
  // Six messages are counted; the three inner multiples are not.
  EXPECT_EQ(all->request_count, 6);
  EXPECT_EQ(all->dest_node, MPI_UNDEFINED);
  EXPECT_EQ(all->tag, MPI_UNDEFINED);
  // The outer handle links the messages directly, in the order in which the nested lists name
  // them, with the inner multiples left out.
  const Sorv_msghandle_t* chain[6] = {s0, r0, s1, r1, s2, r2};
  const Sorv_msghandle_t* h = all->next;
  for (int k = 0; k < 6; ++k, h = h->next) {
    ASSERT_EQ(h, chain[k]) << k;
    EXPECT_EQ(h->request_count, 0);
    // The outer array holds the requests in chain order, so one start or wait can cover them all.
    EXPECT_EQ(all->requests[k], h->request);
  }
  EXPECT_EQ(h, nullptr);

  long bad = 0;
  for (int r = 0; r < 100; ++r) {
    // Sender, round and slot occupy separate digits: node 2 in round 3 sends 2031 in slot 1. The
    // round and slot part never exceeds 992, so it cannot run into the sender's digits.
    for (int k = 0; k < 3; ++k) out[k] = 1000L * me() + 10L * r + k;
    ASSERT_EQ(Sorv_start(all), 0);
    ASSERT_EQ(Sorv_wait(all), 0);
    for (int k = 0; k < 3; ++k) bad += in[k] != 1000L * bwd + 10L * r + k;
  }
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(on_all_nodes(bad == 0));
  Sorv_free_msghandle(all);
  for (int k = 0; k < 3; ++k) {
    Sorv_free_msgmem(mo[k]);
    Sorv_free_msgmem(mi[k]);
  }
}

TEST(SorvMessages, HandleStates) {
  double x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double y[8] = {};
  Sorv_msgmem_t* mx = Sorv_declare_msgmem(x, sizeof x);
  Sorv_msgmem_t* my = Sorv_declare_msgmem(y, sizeof y);
  ASSERT_TRUE(mx && my);
  EXPECT_EQ(mx->kind, SORV_MSGMEM_CONTIGUOUS);
  EXPECT_EQ(mx->length, static_cast<int>(sizeof x));
  EXPECT_EQ(mx->datatype, MPI_BYTE);

  // A failing call returns its error and also stores it, to be read back by passing a null handle.
  EXPECT_EQ(Sorv_start(nullptr), SORV_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Sorv_get_error_number(nullptr), SORV_ERR_INVALID_ARGUMENT);
  EXPECT_STREQ(Sorv_get_error_string(nullptr), "invalid function arguments");

  // A zeroed handle marked as new was never declared as a message, so it can be neither started
  // nor complete.
  Sorv_msghandle_t fresh{};
  fresh.kind = SORV_MSG_NEW;
  EXPECT_EQ(Sorv_start(&fresh), SORV_ERR_WRONG_STATE);
  EXPECT_EQ(Sorv_get_error_number(nullptr), SORV_ERR_WRONG_STATE);
  EXPECT_EQ(Sorv_is_complete(&fresh), 0);

  Sorv_msghandle_t* s = Sorv_declare_send_to(mx, me(), 0);
  Sorv_msghandle_t* r = Sorv_declare_receive_from(my, me(), 0);
  ASSERT_TRUE(s && r);
  EXPECT_EQ(Sorv_get_error_number(s), 0);
  EXPECT_STREQ(Sorv_get_error_string(s), "successful");
  EXPECT_EQ(Sorv_wait(r), 0) << "never started: returns at once";
  EXPECT_EQ(Sorv_is_complete(r), 0);

  EXPECT_EQ(Sorv_start(r), 0);
  // The refused second start must leave the first one undisturbed, since that receive still
  // completes below.
  EXPECT_EQ(Sorv_start(r), SORV_ERR_WRONG_STATE) << "already in flight";
  EXPECT_EQ(Sorv_start(s), 0);
  while (!Sorv_is_complete(r)) {
  }
  // Polling to completion does the work of a wait: the handle is no longer in flight and could be
  // started again.
  EXPECT_EQ(r->started, 0);
  EXPECT_EQ(Sorv_wait(s), 0);
  EXPECT_EQ(std::memcmp(x, y, sizeof x), 0);
  Sorv_free_msghandle(s);
  Sorv_free_msghandle(r);
  Sorv_free_msghandle(nullptr);
  Sorv_free_msgmem(nullptr);

  const std::string err = capture(stderr, [&] {
    // Valid node numbers end at nodes() - 1, so this call and the one with -1 try the nearest
    // values outside on both sides.
    EXPECT_EQ(Sorv_declare_send_to(mx, nodes(), 0), nullptr);
    EXPECT_EQ(Sorv_get_error_number(nullptr), SORV_ERR_NODE_OUT_OF_RANGE);
    EXPECT_EQ(Sorv_declare_receive_from(mx, -1, 0), nullptr);
    const int n = nodes();
    ASSERT_EQ(Sorv_declare_logical_topology(&n, 1), 0);
    // Only axis 0 exists in the topology just declared, so axis 1 is refused.
    EXPECT_EQ(Sorv_declare_send_relative(mx, 1, 1, 0), nullptr);
    EXPECT_EQ(Sorv_get_error_number(nullptr), SORV_ERR_INVALID_ARGUMENT);
    // 2 to the power 31 is one more than an int can hold, and the length is kept as an int. The
    // call only describes memory, so the small array behind it is never touched.
    EXPECT_EQ(Sorv_declare_msgmem(x, size_t{1} << 31), nullptr);
    EXPECT_EQ(Sorv_get_error_number(nullptr), SORV_ERR_MEMORY_TOO_LARGE);
  });
  // The captured text holds the output of several refused calls, so it is searched rather than
  // compared whole.
  EXPECT_NE(err.find("remote node number " + std::to_string(nodes()) + " is out of range"),
            std::string::npos)
      << err;
  Sorv_free_msgmem(mx);
  Sorv_free_msgmem(my);
}

TEST(SorvMessages, StridedMemoryShapes) {
  // A stride equal to the block size is contiguous memory.
  double a[12];
  // Four blocks of 3 doubles with a stride of 3 doubles leave no gaps, so the whole becomes 96
  // plain bytes. The array is only described, so its contents do not matter.
  Sorv_msgmem_t* m = Sorv_declare_strided_msgmem(a, 3 * sizeof(double), 4, 3 * sizeof(double));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, SORV_MSGMEM_CONTIGUOUS);
  EXPECT_EQ(m->length, static_cast<int>(12 * sizeof(double)));
  EXPECT_EQ(m->datatype, MPI_BYTE);
  EXPECT_EQ(m->base, a);
  Sorv_free_msgmem(m);

  // Every other pair of a 16-element array, walked forwards and backwards.
  double src[16];
  for (int i = 0; i < 16; ++i) src[i] = i;
  double up[8] = {};
  double down[8] = {};
  Sorv_msgmem_t* fwd = Sorv_declare_strided_msgmem(src, 2 * sizeof(double), 4, 4 * sizeof(double));
  // The base is the block visited first, at element 12; the negative stride then leads to elements
  // 8, 4 and 0.
  Sorv_msgmem_t* rev = Sorv_declare_strided_msgmem(src + 12, 2 * sizeof(double), 4,
                                                   -4 * static_cast<ptrdiff_t>(sizeof(double)));
  Sorv_msgmem_t* mu = Sorv_declare_msgmem(up, sizeof up);
  Sorv_msgmem_t* md = Sorv_declare_msgmem(down, sizeof down);
  ASSERT_TRUE(fwd && rev && mu && md);
  EXPECT_EQ(fwd->kind, SORV_MSGMEM_STRIDED);
  // All four messages have this node at both ends, so sends and receives pair up by their order in
  // the list. Both transfers are 64 bytes long, so a mix-up would show as wrong values, not as a
  // length error.
  Sorv_msghandle_t* list[4] = {
      Sorv_declare_send_to(fwd, me(), 0), Sorv_declare_receive_from(mu, me(), 0),
      Sorv_declare_send_to(rev, me(), 0), Sorv_declare_receive_from(md, me(), 0)};
  Sorv_msghandle_t* all = Sorv_declare_multiple(list, 4);
  ASSERT_EQ(Sorv_start(all), 0);
  ASSERT_EQ(Sorv_wait(all), 0);
  const double want_up[8] = {0, 1, 4, 5, 8, 9, 12, 13};
  const double want_down[8] = {12, 13, 8, 9, 4, 5, 0, 1};
  EXPECT_EQ(std::memcmp(up, want_up, sizeof up), 0);
  EXPECT_EQ(std::memcmp(down, want_down, sizeof down), 0);
  Sorv_free_msghandle(all);
  for (Sorv_msgmem_t* mm : {fwd, rev, mu, md}) Sorv_free_msgmem(mm);

  // An empty multiple starts and finishes.
  Sorv_msghandle_t* none = Sorv_declare_multiple(nullptr, 0);
  // An empty list is not an error: it gives a real handle that must be freed like any other.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Sorv_start(none), 0);
  EXPECT_EQ(Sorv_wait(none), 0);
  Sorv_free_msghandle(none);
}

TEST(SorvMemory, AlignedBlocks) {
  // The value 24 is not a power of two, so rounding up by masking bits would fail here; 1 and 0
  // ask for no alignment at all.
  for (const std::size_t alignment : {std::size_t{16}, std::size_t{64}, std::size_t{24},
                                      std::size_t{1}, std::size_t{0}}) {
    for (const std::size_t nbytes : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
      Sorv_mem_t* m = Sorv_allocate_aligned_memory(nbytes, alignment, 0);
      ASSERT_NE(m, nullptr);
      const auto raw = reinterpret_cast<std::uintptr_t>(m->raw_ptr);
      const auto aligned = reinterpret_cast<std::uintptr_t>(Sorv_get_memory_pointer(m));
      EXPECT_GE(aligned, raw);
      if (alignment > 0) {
        EXPECT_EQ(aligned % alignment, 0u);
        // The shift from the raw pointer must be the smallest that reaches an aligned address.
        EXPECT_LT(aligned - raw, alignment);
      } else {
        EXPECT_EQ(aligned, raw);
      }
      std::memset(Sorv_get_memory_pointer(m), 0x5a, nbytes);  // every byte usable
      Sorv_free_memory(m);
    }
  }
  Sorv_mem_t* m = Sorv_allocate_memory(100);
  ASSERT_NE(m, nullptr);
  // Without a requested alignment the block must still start on a multiple of 16.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Sorv_get_memory_pointer(m)) % 16, 0u);
  Sorv_free_memory(m);
  Sorv_free_memory(nullptr);
  // Room for alignment would push the size past SIZE_MAX: adding 16 wraps round to 7. The call
  // must fail instead of returning a tiny block.
  EXPECT_EQ(Sorv_allocate_aligned_memory(SIZE_MAX - 8, 16, 0), nullptr);
}

TEST(SorvGlobal, SumsMaximaMinimaXor) {
  const int n = nodes();
  const int r = me();
  int i = r + 1;
  EXPECT_EQ(Sorv_sum_int(&i), 0);
  // The nodes contribute 1 to n, so 4 nodes give 10.
  EXPECT_EQ(i, n * (n + 1) / 2);
  float f = 0.5f * static_cast<float>(r);
  EXPECT_EQ(Sorv_sum_float(&f), 0);
  // Halves and quarters are exact in binary, so the sums can be compared for equality in whatever
  // order they were added.
  EXPECT_EQ(f, 0.25f * static_cast<float>(n * (n - 1)));
  double d = 0.25 * r;
  EXPECT_EQ(Sorv_sum_double(&d), 0);
  EXPECT_EQ(d, 0.125 * n * (n - 1));
  d = 1.5;
  EXPECT_EQ(Sorv_sum_double_extended(&d), 0);
  EXPECT_EQ(d, 1.5 * n);

  // The remainders scatter the values over the nodes, so the extremes need not sit on the first or
  // last one. With 8 nodes the maximum, 3, is on node 4.
  float fx = static_cast<float>((r * 5) % 7) - 3.0f;
  // The reductions overwrite their argument, so maximum and minimum need separate copies.
  float fn = fx;
  double dx = -1.0 * ((r * 3) % 5) + 0.5;
  double dn = dx;
  float fmax = -1e30f, fmin = 1e30f;
  double dmax = -1e300, dmin = 1e300;
  unsigned long x = 0;
  unsigned long want_x = 0;
  for (int k = 0; k < n; ++k) {
    const float fk = static_cast<float>((k * 5) % 7) - 3.0f;
    const double dk = -1.0 * ((k * 3) % 5) + 0.5;
    fmax = std::max(fmax, fk);
    fmin = std::min(fmin, fk);
    dmax = std::max(dmax, dk);
    dmin = std::min(dmin, dk);
    // Unsigned products wrap in a defined way, and the terms reach into the upper half of the
    // word, so an exchange of only 32 bits would be noticed.
    want_x ^= (0x9e3779b97f4a7c15UL * static_cast<unsigned long>(k + 1)) ^ (1UL << (60 - k));
  }
  x = (0x9e3779b97f4a7c15UL * static_cast<unsigned long>(r + 1)) ^ (1UL << (60 - r));
  EXPECT_EQ(Sorv_max_float(&fx), 0);
  EXPECT_EQ(Sorv_min_float(&fn), 0);
  EXPECT_EQ(Sorv_max_double(&dx), 0);
  EXPECT_EQ(Sorv_min_double(&dn), 0);
  EXPECT_EQ(Sorv_xor_ulong(&x), 0);
  EXPECT_EQ(fx, fmax);
  EXPECT_EQ(fn, fmin);
  EXPECT_EQ(dx, dmax);
  EXPECT_EQ(dn, dmin);
  EXPECT_EQ(x, want_x);
  EXPECT_TRUE(on_all_nodes(x == want_x && dx == dmax && fn == fmin));
}

TEST(SorvGlobal, ArraySums) {
  const int n = nodes();
  const int r = me();
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7},
                                  std::size_t{512}, std::size_t{513}, std::size_t{100000}}) {
    SCOPED_TRACE(count);
    // One element more than is summed serves as a guard behind the array.
    std::vector<double> dv(count + 1);
    std::vector<float> fv(count + 1);
    for (std::size_t k = 0; k <= count; ++k) {
      dv[k] = static_cast<double>(k) * (r + 1) + 0.5;
      // Keeping the terms below 1000 keeps the sums exact in a float: 8 nodes reach at most 999 *
      // 8 + 28 = 8020.
      fv[k] = static_cast<float>(k % 1000) + static_cast<float>(r);
    }
    EXPECT_EQ(Sorv_sum_double_array(dv.data(), count), 0);
    EXPECT_EQ(Sorv_sum_float_array(fv.data(), count), 0);
    long bad = 0;
    for (std::size_t k = 0; k < count; ++k) {
      // The factors r + 1 add up to n * (n + 1) / 2 and the halves to 0.5 * n. With 4 nodes,
      // element 7 becomes 7 * 10 + 2 = 72.
      bad += dv[k] != static_cast<double>(k) * (n * (n + 1) / 2) + 0.5 * n;
      bad += fv[k] != static_cast<float>(k % 1000) * static_cast<float>(n) +
                          static_cast<float>(n * (n - 1) / 2);
    }
    bad += dv[count] != static_cast<double>(count) * (r + 1) + 0.5;  // past the end: untouched
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(on_all_nodes(bad == 0));
  }
}

// The combining function gets no length, so the block size reaches it through this variable, which
// must be set before the reduction starts.
std::size_t words_in_block = 0;

void sum_words(void* inout, void* in) {
  auto* a = static_cast<std::uint64_t*>(inout);
  const auto* b = static_cast<const std::uint64_t*>(in);
  for (std::size_t k = 0; k < words_in_block; ++k) a[k] += b[k];
}

// Fields that only make sense whole: a count, a sum and the order-free
// fingerprint of the contributors.
struct Tally {
  std::uint64_t count, sum, max, mask;
};

// Combines in into inout field by field, each with its own operation, so the result is right only
// if whole records are passed.
void merge_tally(void* inout, void* in) {
  auto* a = static_cast<Tally*>(inout);
  const auto* b = static_cast<const Tally*>(in);
  a->count += b->count;
  a->sum += b->sum;
  a->max = std::max(a->max, b->max);
  a->mask |= b->mask;
}

void xor_byte(void* inout, void* in) {
  *static_cast<unsigned char*>(inout) ^= *static_cast<unsigned char*>(in);
}

int calls = 0;
void count_calls(void*, void*) { ++calls; }

TEST(SorvGlobal, BinaryReduction) {
  const std::uint64_t n = static_cast<std::uint64_t>(nodes());
  const std::uint64_t r = static_cast<std::uint64_t>(me());

  Tally t{1, r * r, (r * 7) % 5, std::uint64_t{1} << r};
  // With 4 nodes the result is count 4, sum 0 + 1 + 4 + 9 = 14, max 4 and mask 15.
  ASSERT_EQ(Sorv_binary_reduction(&t, sizeof t, merge_tally), 0);
  std::uint64_t squares = 0, max = 0;
  for (std::uint64_t k = 0; k < n; ++k) {
    squares += k * k;
    max = std::max(max, (k * 7) % 5);
  }
  EXPECT_EQ(t.count, n);
  EXPECT_EQ(t.sum, squares);
  EXPECT_EQ(t.max, max);
  EXPECT_EQ(t.mask, (std::uint64_t{1} << n) - 1);

  // Each node sets a bit of its own. Under xor a contribution used twice would cancel out, and one
  // left out would be absent, so both leave a clear bit.
  unsigned char byte = static_cast<unsigned char>(1u << r);
  ASSERT_EQ(Sorv_binary_reduction(&byte, 1, xor_byte), 0);
  EXPECT_EQ(byte, static_cast<unsigned char>((1u << n) - 1));

  // A large block must reach the combining function whole, not in pieces.
  words_in_block = (std::size_t{4} << 20) / sizeof(std::uint64_t);
  // The 4 MiB block holds 524288 words of 8 bytes.
  std::vector<std::uint64_t> w(words_in_block);
  for (std::size_t k = 0; k < w.size(); ++k) w[k] = r * k + 1;
  // On every call sum_words walks words_in_block words, so a shorter piece would make it run past
  // the end.
  ASSERT_EQ(Sorv_binary_reduction(w.data(), w.size() * sizeof(std::uint64_t), sum_words), 0);
  long bad = 0;
  // The factors r add up to n * (n - 1) / 2 and the ones to n. With 4 nodes, word 10 becomes 60 +
  // 4 = 64.
  for (std::size_t k = 0; k < w.size(); ++k) bad += w[k] != k * (n * (n - 1) / 2) + n;
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(on_all_nodes(bad == 0));

  // Nothing to reduce succeeds at once.
  calls = 0;
  double untouched = 3.0;
  EXPECT_EQ(Sorv_binary_reduction(&untouched, 0, count_calls), 0);
  EXPECT_EQ(untouched, 3.0);
  // With a length of zero the combining function must not be called at all.
  EXPECT_EQ(calls, 0);
}

TEST(SorvGlobal, BroadcastBarrierTime) {
  std::vector<unsigned char> data(std::size_t{1} << 20);
  for (std::size_t k = 0; k < data.size(); ++k) {
    // Only node 0 starts with the pattern, so the others can match it only by receiving it.
    data[k] = me() == 0 ? static_cast<unsigned char>(k * 31 + 7) : 0;
  }
  ASSERT_EQ(Sorv_broadcast(data.data(), data.size()), 0);
  long bad = 0;
  for (std::size_t k = 0; k < data.size(); ++k) {
    bad += data[k] != static_cast<unsigned char>(k * 31 + 7);
  }
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(on_all_nodes(bad == 0));
  // A null pointer is accepted when there is nothing to send.
  EXPECT_EQ(Sorv_broadcast(nullptr, 0), 0);

  const double t0 = Sorv_time();
  EXPECT_EQ(Sorv_barrier(), 0);
  // Equality is allowed, because a coarse clock may not advance during the barrier.
  EXPECT_GE(Sorv_time(), t0);
}

TEST(SorvPrint, PrefixTagsAndLimits) {
  FILE* tmp = std::tmpfile();
  ASSERT_NE(tmp, nullptr);
  // The return value counts the formatted message alone, without the prefix or the added newline:
  // "value 42 of x" has 13 characters.
  EXPECT_EQ(Sorv_fprintf(tmp, "value %d of %s", 42, "x"), 13);
  EXPECT_EQ(Sorv_fprintf(tmp, "ends in a newline\n"), 18);
  const std::string big(2000, 'q');
  // The full length is returned although only the first 1023 characters are printed, as the
  // comparison below shows.
  EXPECT_EQ(Sorv_fprintf(tmp, "%s", big.c_str()), 2000);
  std::rewind(tmp);
  std::string text;
  char chunk[512];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, tmp)) > 0) text.append(chunk, got);
  std::fclose(tmp);
  // A newline is added even when the message already ends in one, which leaves an empty line after
  // the second message.
  EXPECT_EQ(text, prefix("") + " value 42 of x\n" + prefix("") + " ends in a newline\n\n" +
                      prefix("") + " " + std::string(1023, 'q') + "\n");

  // Errors go to standard error, while information and plain prints go to standard output.
  EXPECT_EQ(capture(stderr, [] { Sorv_error("x"); }), prefix(" error") + " x\n");
  EXPECT_EQ(capture(stdout, [] { Sorv_info("y %d", 1); }), prefix(" info") + " y 1\n");
  EXPECT_EQ(capture(stdout, [] { Sorv_printf("z"); }), prefix("") + " z\n");
}

}  // namespace
