#pragma once
// The halo-exchange owner of the nearest-neighbour hopping terms. For the
// layout in force it holds, for each target (the even sites, the odd sites,
// all sites):
//   - the target's sites with their eight neighbour indices (hop order
//     forward 0, backward 0, forward 1, ... backward 3), interior sites (all
//     neighbours on this node) first, boundary sites after;
//   - the face sites this node projects into its send area, and which halo
//     slot of the receive area each off-node neighbour of a boundary site
//     reads;
//   - one persistent message per neighbouring node and direction of travel,
//     for double and for float half spinors, over one send and one receive
//     area shared by all targets.
// It is built once per layout and shared by every hopping operator; an
// application only packs, starts, computes and waits: nothing is allocated.
//
// Each node sends one message to, and receives one from, every neighbouring
// node (both faces of a direction travel together when the node grid has
// extent 2 there), so messages of one application never need ordering.
// The contents of a message are fixed by the receiving sites' face order,
// which sender and receiver enumerate alike without communicating.
//
// Local: current() (building reads only the layout), region(). start() and
// wait() are point-to-point with the neighbouring nodes: every node makes
// the same calls for the same target in the same order.

#include "actions/ferm/linop/hopping_faces.h"
#include "actions/ferm/linop/hopping_site.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace Tamrik {

// Which sites a hopping application writes: the checkerboard cb (0 even,
// 1 odd) of Fenn::rb, or all sites.
enum HopSites : int { hopEven = 0, hopOdd = 1, hopAll = 2 };

class HoppingStencil {
public:
  struct Region {
    std::vector<HopSite::Entry> entries; // interior sites first
    std::size_t interior = 0;            // how many of entries are interior
    std::vector<HopSite::Pack> packs;    // send slots, in send-area order
    std::size_t haloSlots = 0;           // receive slots
  };

  // The stencil of the layout in force, built on first use and again after
  // the layout changes; operators keep the one they were built with. Local.
  static std::shared_ptr<const HoppingStencil> current();

  ~HoppingStencil();
  HoppingStencil(const HoppingStencil&) = delete;
  HoppingStencil& operator=(const HoppingStencil&) = delete;

  const Region& region(HopSites s) const { return regions_[s]; }
  // True when the node grid has extent > 1 in some direction (the same on
  // every node).
  bool communicates() const { return communicates_; }
  // The send and receive areas as half spinors of W (12 words a slot).
  template <class W> W* sendArea() const { return reinterpret_cast<W*>(send_.get()); }
  template <class W> const W* recvArea() const { return reinterpret_cast<const W*>(recv_.get()); }
  // Start and complete the messages of a target for half spinors of W
  // (sizeof(W) 8 or 4). Point-to-point; failures end the job.
  void start(HopSites s, std::size_t wordBytes) const;
  void wait(HopSites s, std::size_t wordBytes) const;

  // The geometry the stencil was built for (for checks by its users).
  int sitesOnNode() const { return sites_; }

  // The face messages of n5 slices at once (the five-dimensional hopping
  // terms): areas n5 times larger, slot i of slice s at i * n5 + s, so that
  // each message of the four-dimensional pattern carries all slices of its
  // slots. Built on first use per n5 and kept with the stencil; every node
  // builds the same ones in the same order. Local.
  class Slices {
  public:
    Slices(const HoppingStencil& st, int n5);
    Slices(const Slices&) = delete;
    Slices& operator=(const Slices&) = delete;
    int n5() const { return n5_; }
    template <class W> W* sendArea() const { return reinterpret_cast<W*>(send_.get()); }
    template <class W> const W* recvArea() const { return reinterpret_cast<const W*>(recv_.get()); }
    // Point-to-point, as start() and wait() of the stencil.
    void start(HopSites s, std::size_t wordBytes) const;
    void wait(HopSites s, std::size_t wordBytes) const;

  private:
    int n5_;
    std::unique_ptr<double[]> send_;
    std::unique_ptr<double[]> recv_;
    std::array<FaceMessages, 3> doubleMessages_;
    std::array<FaceMessages, 3> floatMessages_;
  };
  const Slices& slices(int n5) const;

private:
  HoppingStencil();
  using Segment = FaceMessages::Segment;
  void buildRegion(HopSites s, const std::vector<std::array<int, 4>>& coords);

  std::array<Region, 3> regions_;
  std::array<std::vector<Segment>, 3> recvSegments_;
  std::array<std::vector<Segment>, 3> sendSegments_;
  std::array<FaceMessages, 3> doubleMessages_;
  std::array<FaceMessages, 3> floatMessages_;
  std::unique_ptr<double[]> send_;
  std::unique_ptr<double[]> recv_;
  bool communicates_ = false;
  int sites_ = 0;
  mutable std::vector<std::unique_ptr<Slices>> slices_;
};

} // namespace Tamrik
