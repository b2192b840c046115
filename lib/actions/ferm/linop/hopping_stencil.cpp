/*
 * Builds the tables and message buffers that let the hopping site loops run on a lattice split
 * over a grid of nodes. For each target set (even, odd, all) buildRegion works out the neighbour
 * entries, the face sites to pack and the message segments; the constructor then sizes one pair of
 * buffers for the largest set and binds the messages to it. current() rebuilds all this only when
 * the layout changes. For an exchange the send slots are packed first, then start, then wait,
 * after which the halo may be read. Slices repeats the scheme for n5 spinors per site with buffers
 * of its own.
 */
#include "actions/ferm/linop/hopping_stencil.h"

#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/subset.h"

#include <algorithm>
#include <climits>

namespace Tamrik {

namespace {

using Coord = std::array<int, 4>;

// What identifies a layout for the stencil.
struct LayoutKey {
  // The stored indices, peers and face sizes all follow from these values, so a stencil can be
  // reused only while every one of them is equal.
  Coord lattice{}, subgrid{}, grid{}, node{};
  int rank = -1;
  bool operator==(const LayoutKey&) const = default;
};

LayoutKey layoutKey() {
  LayoutKey k;
  for (int d = 0; d < 4; ++d) {
    k.lattice[d] = Fenn::Layout::lattSize()[d];
    k.subgrid[d] = Fenn::Layout::subgridLattSize()[d];
    k.grid[d] = Fenn::Layout::logicalSize()[d];
    k.node[d] = Fenn::Layout::nodeCoord()[d];
  }
  k.rank = Fenn::Layout::nodeNumber();
  return k;
}

// Takes global coordinates, as step() and add(origin, y) produce them, and not coordinates within
// the subgrid.
int localIndex(const Coord& x) {
  Fenn::multi1d<int> c(4);
  for (int d = 0; d < 4; ++d) {
    c[d] = x[d];
  }
  return Fenn::Layout::linearSiteIndex(c);
}

// Marks an off-node hop that has no halo slot yet. It is negative like the halo codes -slot - 1,
// but differs from all of them for slots below INT_MAX.
constexpr int unassigned = INT_MIN;

// Uses global coordinates, so a site's parity does not depend on which node holds it. buildRegion
// compares the result directly with a HopSites value.
int parity(const Coord& x) {
  return (x[0] + x[1] + x[2] + x[3]) & 1;
}

// One step along mu, periodic over the extents L.
Coord step(Coord x, int mu, int sign, const Coord& L) {
  // Adding L before the remainder keeps a backward step non-negative: from 0 with L = 8, (0 - 1 +
  // 8) % 8 = 7.
  x[mu] = (x[mu] + sign + L[mu]) % L[mu];
  return x;
}

// The node one step along mu on the node grid.
int gridNeighbour(const Coord& node, int mu, int sign, const Coord& grid) {
  // With two nodes along mu both signs give the same node, which is why callers remove duplicates
  // from their peer lists.
  Fenn::multi1d<int> c(4);
  for (int d = 0; d < 4; ++d) {
    c[d] = node[d];
  }
  c[mu] = (node[mu] + sign + grid[mu]) % grid[mu];
  return Fenn::Layout::getNodeNumberFrom(c);
}

// The local coordinates of a face (x_mu = at), the other axes in
// lexicographic order, axis 0 fastest: the order both ends of a message use.
template <class F> void forFace(const Coord& l, int mu, int at, F f) {
  int other[3];
  int n = 0;
  for (int d = 0; d < 4; ++d) {
    if (d != mu) {
      other[n++] = d;
    }
  }
  Coord y{};
  y[mu] = at;
  for (int c = 0; c < l[other[2]]; ++c) {
    for (int b = 0; b < l[other[1]]; ++b) {
      for (int a = 0; a < l[other[0]]; ++a) {
        y[other[0]] = a;
        y[other[1]] = b;
        y[other[2]] = c;
        f(y);
      }
    }
  }
}

Coord add(const Coord& a, const Coord& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

struct Cache {
  LayoutKey key;
  std::shared_ptr<const HoppingStencil> stencil;
};

} // namespace

// Keeps one stencil, for the latest layout. A caller still holding the pointer to an earlier one
// keeps it alive after the replacement. The key is stored after construction, so an exception
// there leaves the old pair matching.
std::shared_ptr<const HoppingStencil> HoppingStencil::current() {
  static Cache cache;
  const LayoutKey k = layoutKey();
  if (!cache.stencil || !(cache.key == k)) {
    cache.stencil = std::shared_ptr<const HoppingStencil>(new HoppingStencil());
    cache.key = k;
  }
  return cache.stencil;
}

// All three target sets and both precisions share one send and one receive buffer, so an exchange
// must be finished and its halo used up before another one starts.
HoppingStencil::HoppingStencil() {
  sites_ = Fenn::Layout::sitesOnNode();
  const int me = Fenn::Layout::nodeNumber();
  std::vector<Coord> coords(static_cast<std::size_t>(sites_));
  for (int i = 0; i < sites_; ++i) {
    const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(me, i);
    coords[static_cast<std::size_t>(i)] = {x[0], x[1], x[2], x[3]};
  }
  for (int d = 0; d < 4; ++d) {
    communicates_ = communicates_ || Fenn::Layout::logicalSize()[d] > 1;
  }
  std::size_t sendSlots = 0;
  std::size_t recvSlots = 0;
  for (HopSites s : {hopEven, hopOdd, hopAll}) {
    buildRegion(s, coords);
    sendSlots = std::max(sendSlots, regions_[s].packs.size());
    recvSlots = std::max(recvSlots, regions_[s].haloSlots);
  }
  // Sized for double half spinors; float ones use the first half.
  send_.reset(new double[12 * std::max<std::size_t>(sendSlots, 1)]);
  // The lower bound of one slot avoids a zero-length allocation when no direction is split over
  // nodes.
  recv_.reset(new double[12 * std::max<std::size_t>(recvSlots, 1)]);
  for (HopSites s : {hopEven, hopOdd, hopAll}) {
    // The messages take raw buffer pointers, so they are made only after both allocations.
    // Segments count slots; the last size turns them into bytes for each precision.
    doubleMessages_[s] = FaceMessages(recv_.get(), recvSegments_[s], send_.get(),
                                      sendSegments_[s], 12 * sizeof(double), "HoppingStencil");
    floatMessages_[s] = FaceMessages(recv_.get(), recvSegments_[s], send_.get(),
                                     sendSegments_[s], 12 * sizeof(float), "HoppingStencil");
  }
}

void HoppingStencil::buildRegion(HopSites s, const std::vector<Coord>& coords) {
  Region& r = regions_[s];
  Coord L{}, l{}, grid{}, node{}, origin{};
  for (int d = 0; d < 4; ++d) {
    L[d] = Fenn::Layout::lattSize()[d];
    l[d] = Fenn::Layout::subgridLattSize()[d];
    grid[d] = Fenn::Layout::logicalSize()[d];
    node[d] = Fenn::Layout::nodeCoord()[d];
    origin[d] = node[d] * l[d];
  }
  int first = 0;
  int last = sites_ - 1;
  // The checkerboard is walked as one contiguous index range whose end is inclusive, hence the i
  // <= last below.
  if (s != hopAll) {
    first = Fenn::rb[s].start();
    last = Fenn::rb[s].end();
  }
  auto inTarget = [&](const Coord& x) { return s == hopAll || parity(x) == s; };

  // Every hop local first; the off-node ones are replaced by halo slots.
  std::vector<HopSite::Entry> entries;
  // Maps a local site index to its place in entries, -1 for sites outside the target set. It holds
  // only until entries is partitioned at the end.
  std::vector<int> position(static_cast<std::size_t>(sites_), -1);
  for (int i = first; i <= last; ++i) {
    const Coord& x = coords[static_cast<std::size_t>(i)];
    HopSite::Entry e{};
    e.site = i;
    for (int mu = 0; mu < 4; ++mu) {
      const int loc = x[mu] - origin[mu];
      // Along an axis with a single node the periodic neighbour is local, so nothing is off-node
      // there. With l = 4 and origin 4 on a split axis, x = 7 has loc = 3 and its forward hop
      // leaves the node.
      const bool fwdOff = grid[mu] > 1 && loc == l[mu] - 1;
      const bool bwdOff = grid[mu] > 1 && loc == 0;
      e.nb[2 * mu] = fwdOff ? unassigned : localIndex(step(x, mu, +1, L));
      e.nb[2 * mu + 1] = bwdOff ? unassigned : localIndex(step(x, mu, -1, L));
    }
    position[static_cast<std::size_t>(i)] = static_cast<int>(entries.size());
    entries.push_back(e);
  }

  // Receive parts: (mu, forward hops) from the forward node, (mu, backward
  // hops) from the backward node; grouped by node in part order.
  struct Part {
    int mu, b, node;
  };
  std::vector<Part> parts;
  for (int mu = 0; mu < 4; ++mu) {
    if (grid[mu] > 1) {
      parts.push_back({mu, 0, gridNeighbour(node, mu, +1, grid)});
      parts.push_back({mu, 1, gridNeighbour(node, mu, -1, grid)});
    }
  }
  // One message per peer: on an axis of two nodes the forward and backward parts go to the same
  // peer and are joined in one segment.
  std::vector<int> peers;
  for (const Part& p : parts) {
    if (std::find(peers.begin(), peers.end(), p.node) == peers.end()) {
      peers.push_back(p.node);
    }
  }
  std::size_t slot = 0;
  for (int peer : peers) {
    const std::size_t start = slot;
    for (const Part& p : parts) {
      if (p.node != peer) {
        continue;
      }
      forFace(l, p.mu, p.b == 0 ? l[p.mu] - 1 : 0, [&](const Coord& y) {
        const Coord x = add(origin, y);
        if (!inTarget(x)) {
          return;
        }
        HopSite::Entry& e =
            entries[static_cast<std::size_t>(position[static_cast<std::size_t>(localIndex(x))])];
        // The code is offset by one so that slot 0 is still negative: slot 0 becomes -1, slot 5
        // becomes -6, and -nb - 1 gives the slot back.
        e.nb[2 * p.mu + p.b] = -static_cast<int>(slot) - 1;
        ++slot;
      });
    }
    // A peer from which no target site needs data gets no segment, and so no empty message.
    if (slot > start) {
      recvSegments_[s].push_back({peer, start, slot - start});
    }
  }
  r.haloSlots = slot;

  // Send parts: what each neighbour's receive parts need of this node's
  // face, in that neighbour's order. Node d's (mu, forward) part comes from
  // here when d is the backward node, its (mu, backward) part when d is the
  // forward node.
  std::vector<int> dests;
  for (int mu = 0; mu < 4; ++mu) {
    if (grid[mu] > 1) {
      for (int sign : {-1, +1}) {
        const int d = gridNeighbour(node, mu, sign, grid);
        if (std::find(dests.begin(), dests.end(), d) == dests.end()) {
          dests.push_back(d);
        }
      }
    }
  }
  // Within one destination the parts must run by mu, then b, exactly as that node numbers its
  // receive slots; no index travels with the data. The order of the destinations themselves only
  // places the segments in the send buffer.
  for (int dest : dests) {
    const std::size_t start = r.packs.size();
    for (int mu = 0; mu < 4; ++mu) {
      if (grid[mu] == 1) {
        continue;
      }
      for (int b = 0; b < 2; ++b) {
        if (gridNeighbour(node, mu, b == 0 ? -1 : +1, grid) != dest) {
          continue;
        }
        // The receiving site x and the site y = x + mu (b = 0) or x - mu
        // (b = 1) that this node holds.
        forFace(l, mu, b == 0 ? 0 : l[mu] - 1, [&](const Coord& ly) {
          const Coord y = add(origin, ly);
          const Coord x = step(y, mu, b == 0 ? -1 : +1, L);
          // The test is on the receiving site x, not on the packed site y: for even targets the
          // packed sites are odd. Since x and y differ only along mu, both ends walk the face in
          // the same order and skip the same places.
          if (inTarget(x)) {
            r.packs.push_back({localIndex(y), 2 * mu + b});
          }
        });
      }
    }
    if (r.packs.size() > start) {
      sendSegments_[s].push_back({dest, start, r.packs.size() - start});
    }
  }

  // Every off-node hop of a target site lies on one of the faces above.
  for (const HopSite::Entry& e : entries) {
    if (std::find(std::begin(e.nb), std::end(e.nb), unassigned) != std::end(e.nb)) {
      Fenn::Fenn_error_exit("HoppingStencil: site %d has an off-node neighbour without a halo slot",
                            e.site);
    }
  }
  // Puts the entries without halo hops first, so they can be computed while messages are under
  // way. Halo slots are stored inside the entries, so moving these does not disturb the numbering,
  // and the stable form keeps site order within each group.
  std::stable_partition(entries.begin(), entries.end(), [](const HopSite::Entry& e) {
    return std::all_of(std::begin(e.nb), std::end(e.nb), [](int n) { return n >= 0; });
  });
  r.interior = static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const HopSite::Entry& e) {
        return std::all_of(std::begin(e.nb), std::end(e.nb), [](int n) { return n >= 0; });
      }));
  r.entries = std::move(entries);
}

// Any wordBytes other than sizeof(double) selects the float messages. The same s and wordBytes
// must be passed to wait.
void HoppingStencil::start(HopSites s, std::size_t wordBytes) const {
  (wordBytes == sizeof(double) ? doubleMessages_[s] : floatMessages_[s]).start();
}

void HoppingStencil::wait(HopSites s, std::size_t wordBytes) const {
  (wordBytes == sizeof(double) ? doubleMessages_[s] : floatMessages_[s]).wait();
}

// Reuses the site slot numbering of the stencil, with n5 consecutive half spinors in place of each
// slot. The buffers are separate from the stencil's own, but again shared by all target sets and
// both precisions.
HoppingStencil::Slices::Slices(const HoppingStencil& st, int n5) : n5_(n5) {
  const std::size_t n = static_cast<std::size_t>(n5);
  std::size_t sendSlots = 0;
  std::size_t recvSlots = 0;
  for (HopSites s : {hopEven, hopOdd, hopAll}) {
    sendSlots = std::max(sendSlots, st.regions_[s].packs.size());
    recvSlots = std::max(recvSlots, st.regions_[s].haloSlots);
  }
  send_.reset(new double[12 * n * std::max<std::size_t>(sendSlots, 1)]);
  recv_.reset(new double[12 * n * std::max<std::size_t>(recvSlots, 1)]);
  // Slot i of slice s sits at i * n5 + s, so a segment stays contiguous and only scales: with n5 =
  // 8, offset 10 and count 5 become 80 and 40.
  auto scaled = [n](const std::vector<Segment>& v) {
    std::vector<Segment> r = v;
    for (Segment& g : r) {
      g.offset *= n;
      g.count *= n;
    }
    return r;
  };
  for (HopSites s : {hopEven, hopOdd, hopAll}) {
    const std::vector<Segment> recv = scaled(st.recvSegments_[s]);
    const std::vector<Segment> send = scaled(st.sendSegments_[s]);
    doubleMessages_[s] = FaceMessages(recv_.get(), recv, send_.get(), send, 12 * sizeof(double),
                                      "HoppingStencil");
    floatMessages_[s] = FaceMessages(recv_.get(), recv, send_.get(), send, 12 * sizeof(float),
                                     "HoppingStencil");
  }
}

void HoppingStencil::Slices::start(HopSites s, std::size_t wordBytes) const {
  (wordBytes == sizeof(double) ? doubleMessages_[s] : floatMessages_[s]).start();
}

void HoppingStencil::Slices::wait(HopSites s, std::size_t wordBytes) const {
  (wordBytes == sizeof(double) ? doubleMessages_[s] : floatMessages_[s]).wait();
}

// Creates the buffers for an n5 on first use and keeps them as long as the stencil lives. Holding
// them by pointer keeps earlier returned references valid when the list grows.
const HoppingStencil::Slices& HoppingStencil::slices(int n5) const {
  for (const std::unique_ptr<Slices>& p : slices_) {
    if (p->n5() == n5) {
      return *p;
    }
  }
  slices_.push_back(std::make_unique<Slices>(*this, n5));
  return *slices_.back();
}

HoppingStencil::~HoppingStencil() = default;

} // namespace Tamrik
