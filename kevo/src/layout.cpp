/*
 * Splits the lattice into node blocks, numbers each block's sites by parity, and builds for each
 * output parity the neighbour table and face messages of a hopping step. planGeometry fixes the
 * block; numberCheckerboards must run next, because buildTables reads its parities, indices and
 * counts; buildBuffers comes last, since it sizes the messages from the face counts that
 * buildTables leaves. The scheme rests on even global extents: a step to a neighbour, wrapped or
 * not, then changes parity. A builder that fails returns false and leaves its partial results for
 * freeTable.
 */
#include "layout.h"

#include "memory.h"

#include <sorv.h>

namespace kevo {

// The first r nodes hold one site more, so node c starts min(c, r) sites past c * q. With l = 10
// and n = 4, q = 2 and r = 2, and the blocks are [0, 3), [3, 6), [6, 8) and [8, 10). The hi of one
// node is the lo of the next, which leaves no gap and no overlap.
void blockBounds(int l, int n, int c, int& lo, int& hi) {
  const int q = l / n;
  const int r = l % n;
  lo = c * q + (r < c ? r : c);
  hi = (c + 1) * q + (r < c + 1 ? r : c + 1);
}

void numberCheckerboards(const int lo[4], const int ext[4], unsigned char* parity, std::size_t* checkerboard,
                         std::size_t counts[2]) {
  counts[0] = counts[1] = 0;
  std::size_t i = 0;
  for (int x3 = 0; x3 < ext[3]; ++x3) {
    for (int x2 = 0; x2 < ext[2]; ++x2) {
      for (int x1 = 0; x1 < ext[1]; ++x1) {
        for (int x0 = 0; x0 < ext[0]; ++x0, ++i) {
          // Parity comes from global coordinates, so blocks agree on it across node borders. With
          // lo = (3, 0, 0, 0) the first local site is odd and gets index 0 among the odd sites.
          const int p = (lo[0] + x0 + lo[1] + x1 + lo[2] + x2 + lo[3] + x3) & 1;
          parity[i] = static_cast<unsigned char>(p);
          checkerboard[i] = counts[p]++;
        }
      }
    }
  }
}

// Stops at the first failure, with g filled only up to that point. badDirection is set for
// badLattice and thinSplit and is -1 otherwise. On success the sites, parity and checkerboard
// members are still for the caller to fill.
GeometryStatus planGeometry(const int lattice[5], Geometry& g, int& badDirection) {
  badDirection = -1;
  for (int d = 0; d < 5; ++d) {
    g.lattice[d] = lattice[d];
    // The test covers Ls too (d = 4), because fermions are read and written in pairs of slices. In
    // the other directions an odd extent would give the first and last site, neighbours by
    // wrapping, the same parity.
    if (lattice[d] <= 0 || lattice[d] % 2 != 0) {
      badDirection = d;
      return GeometryStatus::badLattice;
    }
  }
  if (!Sorv_logical_topology_is_declared() || Sorv_get_logical_number_of_dimensions() > 4) {
    return GeometryStatus::noTopology;
  }
  const int nd = Sorv_get_logical_number_of_dimensions();
  const int* dims = Sorv_get_logical_dimensions();
  const int* coords = Sorv_get_logical_coordinates();
  for (int mu = 0; mu < 4; ++mu) {
    // Directions beyond the declared grid count as one node at place 0, hence as unsplit.
    g.network[mu] = mu < nd ? dims[mu] : 1;
    g.coord[mu] = mu < nd ? coords[mu] : 0;
  }
  // Every node decides alike from the lattice and the grid: the smallest
  // block of a split direction has l / n sites, and a node needs two there
  // (a site on both faces of one direction has no place in the face lists).
  for (int mu = 0; mu < 4; ++mu) {
    // Six sites over four nodes give 6 / 4 = 1, so all nodes refuse, including those whose own
    // block would hold two.
    if (g.split(mu) && g.lattice[mu] / g.network[mu] < 2) {
      badDirection = mu;
      return GeometryStatus::thinSplit;
    }
  }
  g.volume = 1;
  for (int mu = 0; mu < 4; ++mu) {
    blockBounds(g.lattice[mu], g.network[mu], g.coord[mu], g.lo[mu], g.hi[mu]);
    g.ext[mu] = g.hi[mu] - g.lo[mu];
    g.volume *= static_cast<std::size_t>(g.ext[mu]);
  }
  g.ls = g.lattice[4];
  // Rounds up: Ls = 12 gives (12 + 7) / 8 = 2 chunks, the second with four padding slices.
  g.chunks = (static_cast<std::size_t>(g.ls) + kLanes - 1) / kLanes;
  return GeometryStatus::ok;
}

namespace {

// Local coordinates of the sites of the layer x_mu = layer, the other three
// directions in lexicographic order (lowest fastest).
template <class F> void walkLayer(const Geometry& g, int mu, int layer, F&& f) {
  // o lists the three other directions in rising order, so o[0] varies fastest below.
  int o[3], k = 0;
  for (int nu = 0; nu < 4; ++nu) {
    if (nu != mu) {
      o[k++] = nu;
    }
  }
  int x[4];
  // layer is a global coordinate, like the others set here, so f can pass x straight to
  // Geometry::lex.
  x[mu] = layer;
  for (int c = 0; c < g.ext[o[2]]; ++c) {
    for (int b = 0; b < g.ext[o[1]]; ++b) {
      for (int a = 0; a < g.ext[o[0]]; ++a) {
        x[o[0]] = g.lo[o[0]] + a;
        x[o[1]] = g.lo[o[1]] + b;
        x[o[2]] = g.lo[o[2]] + c;
        f(x);
      }
    }
  }
}

} // namespace

// The counts are incremented from what the tables hold, so both tables must arrive empty, as
// freeTable leaves them.
bool buildTables(const Geometry& g, Memory& mem, Table tables[2]) {
  for (int p = 0; p < 2; ++p) {
    Table& t = tables[p];
    t.parity = p;
    t.sites = g.sites[p];
    t.entry = mem.array<SiteEntry>(t.sites);
    t.inside = mem.array<std::size_t>(t.sites);
    t.border = mem.array<std::size_t>(t.sites);
    if (!t.entry || !t.inside || !t.border) {
      return false;
    }
    for (int mu = 0; mu < 4; ++mu) {
      if (!g.split(mu)) {
        continue;
      }
      // A layer has volume / ext[mu] sites of both parities together, which bounds the send list
      // of a single parity.
      const std::size_t face = g.volume / static_cast<std::size_t>(g.ext[mu]);
      for (int side = 0; side < 2; ++side) {
        t.sendList[2 * mu + side] = mem.array<std::size_t>(face);
        if (!t.sendList[2 * mu + side]) {
          return false;
        }
      }
    }
  }
  // Site entries, inside and border lists, in lexicographic order.
  int x[4];
  std::size_t i = 0;
  for (x[3] = g.lo[3]; x[3] < g.hi[3]; ++x[3]) {
    for (x[2] = g.lo[2]; x[2] < g.hi[2]; ++x[2]) {
      for (x[1] = g.lo[1]; x[1] < g.hi[1]; ++x[1]) {
        for (x[0] = g.lo[0]; x[0] < g.hi[0]; ++x[0], ++i) {
          Table& t = tables[g.parity[i]];
          SiteEntry& e = t.entry[g.checkerboard[i]];
          e.faces = 0;
          for (int mu = 0; mu < 4; ++mu) {
            for (int side = 0; side < 2; ++side) {
              const int f = 2 * mu + side;
              const bool edge = side == 0 ? x[mu] == g.lo[mu] : x[mu] == g.hi[mu] - 1;
              if (g.split(mu) && edge) {
                e.faces |= 1u << f;
                // Holds the place until the face walk below stores the position in the receive
                // buffer.
                e.neighbour[f] = 0;
                continue;
              }
              int y[4] = {x[0], x[1], x[2], x[3]};
              y[mu] += side == 0 ? -1 : 1;
              // An unsplit direction holds the whole extent: wrap in place.
              if (y[mu] < g.lo[mu]) {
                y[mu] = g.hi[mu] - 1;
              } else if (y[mu] >= g.hi[mu]) {
                y[mu] = g.lo[mu];
              }
              // The neighbour has the other parity, so this index belongs to the input half. In an
              // unsplit direction of extent 2 both sides name the same site.
              e.neighbour[f] = g.checkerboard[g.lex(y)];
            }
          }
          // A site on several faces enters border once, with several bits set in faces.
          if (e.faces) {
            t.border[t.borderCount++] = g.checkerboard[i];
          } else {
            t.inside[t.insideCount++] = g.checkerboard[i];
          }
        }
      }
    }
  }
  // Faces: the n-th output site of a receiving layer meets the n-th input
  // site of the sender's adjacent layer, both walked in the same order over
  // the three other directions (which both blocks share).
  for (int p = 0; p < 2; ++p) {
    Table& t = tables[p];
    for (int mu = 0; mu < 4; ++mu) {
      if (!g.split(mu)) {
        continue;
      }
      for (int side = 0; side < 2; ++side) {
        const int f = 2 * mu + side;
        const int layer = side == 0 ? g.lo[mu] : g.hi[mu] - 1;
        walkLayer(g, mu, layer, [&](const int* z) {
          const std::size_t l = g.lex(z);
          // Sites of the output parity receive through this face and the rest of the layer sends,
          // so one walk numbers both directions of traffic.
          if (g.parity[l] == p) {
            t.entry[g.checkerboard[l]].neighbour[f] = t.receiveCount[f]++;
          } else {
            // An input site on my face f feeds the neighbour across it.
            t.sendList[f][t.sendCount[f]++] = g.checkerboard[l];
          }
        });
      }
    }
  }
  return true;
}

namespace {

// The buffer is counted before it is filled, so freeTable also visits one whose setup stopped
// halfway.
bool addBuffer(Table& t, std::size_t sites, std::size_t halfBytes) {
  MessageBuffer& b = t.buffer[t.bufferCount++];
  b.sites = sites;
  b.memory = Sorv_allocate_aligned_memory(sites * halfBytes, 128, 0);
  if (!b.memory) {
    return false;
  }
  b.address = Sorv_get_memory_pointer(b.memory);
  b.declaration = Sorv_declare_msgmem(b.address, sites * halfBytes);
  return b.declaration != nullptr;
}

} // namespace

// At most four buffers arise per split direction, 16 in all, which is exactly kMaxBuffers. Needs
// the send and receive counts of buildTables.
bool buildBuffers(const Geometry& g, Table& t, std::size_t halfBytes) {
  Sorv_msghandle_t* handles[2 * kMaxBuffers];
  int count = 0;
  t.bufferCount = 0;
  t.faceMask = 0;
  for (int mu = 0; mu < 4; ++mu) {
    const int lower = 2 * mu, upper = 2 * mu + 1;
    if (g.network[mu] == 1) {
      continue;
    }
    if (g.network[mu] == 2) {
      // Both neighbours are one node: one message each way, the lower face's
      // part first in the send buffer and last in the receive buffer, so each
      // part lands where the other node's site entries look.
      if (!addBuffer(t, t.sendCount[lower] + t.sendCount[upper], halfBytes)) {
        return false;
      }
      char* s = static_cast<char*>(t.buffer[t.bufferCount - 1].address);
      t.sendPart[lower] = s;
      t.sendPart[upper] = s + t.sendCount[lower] * halfBytes;
      // One message carries both faces here, so only the upper bit is set.
      t.faceMask |= 1u << upper;
      handles[count] = Sorv_declare_send_relative(t.buffer[t.bufferCount - 1].declaration, mu, +1, 1);
      if (!handles[count++]) {
        return false;
      }
      if (!addBuffer(t, t.receiveCount[lower] + t.receiveCount[upper], halfBytes)) {
        return false;
      }
      char* r = static_cast<char*>(t.buffer[t.bufferCount - 1].address);
      // The sender's lower layer touches this node's upper face, so the part that comes first in
      // the message belongs to upper.
      t.receivePart[upper] = r;
      t.receivePart[lower] = r + t.receiveCount[upper] * halfBytes;
      handles[count] = Sorv_declare_receive_relative(t.buffer[t.bufferCount - 1].declaration, mu, -1, 1);
      if (!handles[count++]) {
        return false;
      }
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const int f = 2 * mu + side;
      const int dir = side == 0 ? -1 : +1;
      if (!addBuffer(t, t.sendCount[f], halfBytes)) {
        return false;
      }
      t.sendPart[f] = t.buffer[t.bufferCount - 1].address;
      t.faceMask |= 1u << f;
      handles[count] = Sorv_declare_send_relative(t.buffer[t.bufferCount - 1].declaration, mu, dir, 1);
      if (!handles[count++]) {
        return false;
      }
      if (!addBuffer(t, t.receiveCount[f], halfBytes)) {
        return false;
      }
      t.receivePart[f] = t.buffer[t.bufferCount - 1].address;
      handles[count] = Sorv_declare_receive_relative(t.buffer[t.bufferCount - 1].declaration, mu, dir, 1);
      if (!handles[count++]) {
        return false;
      }
    }
  }
  // With no split direction there is nothing to declare, and exchange stays null.
  if (t.faceMask != 0) {
    t.exchange = Sorv_declare_multiple(handles, count);
    if (!t.exchange) {
      return false;
    }
  }
  return true;
}

// Undoes the builders in reverse: the combined handle goes before the message memory it refers to.
// The final reset clears the counts as well, so a second call finds nothing to free and the table
// can be built again.
void freeTable(Memory& mem, Table& t) {
  if (t.exchange) {
    Sorv_free_msghandle(t.exchange);
    t.exchange = nullptr;
  }
  for (int b = t.bufferCount - 1; b >= 0; --b) {
    Sorv_free_msgmem(t.buffer[b].declaration);
    Sorv_free_memory(t.buffer[b].memory);
    t.buffer[b] = MessageBuffer{};
  }
  t.bufferCount = 0;
  for (int f = kFaces - 1; f >= 0; --f) {
    mem.alignedFree(t.sendList[f]);
  }
  mem.alignedFree(t.border);
  mem.alignedFree(t.inside);
  mem.alignedFree(t.entry);
  t = Table{};
}

} // namespace kevo
