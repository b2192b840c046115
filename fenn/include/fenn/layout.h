#pragma once
// The geometry of the job: the global lattice, the logical node grid laid over
// it, the block of sites each node owns and the checkerboarded order in which
// a node stores them (all even sites first, then all odd sites; within a
// parity the halved x coordinate runs fastest, t slowest).
//
// Layout::create is collective in the sense that every node calls it with the
// same extents (the node grid is chosen or checked by the message-passing
// layer); every other operation is local. The coordinate functions allocate
// small arrays and are meant for set-up work, not per-site arithmetic.

#include "fenn/dims.h"
#include "fenn/multi.h"

#include <vector>

namespace Fenn {

template <class T>
class OLattice;
template <class T>
class PScalar;
template <class W>
class RScalar;

class Layout {
public:
  // Records node number and node count from the message-passing layer.
  static void init();
  static void setLattSize(const multi1d<int>& nrow);
  // Lays the lattice over the node grid, checks the layout, prints it on the
  // primary node and builds the default sets. Every failure ends the job.
  static void create();
  static void destroy() {}
  static void setSMPFlag(bool) {}
  static void setNumProc(int) {}

  static int vol() { return _layout.vol; }
  static int sitesOnNode() { return _layout.subgrid_vol; }
  static int nodeNumber() { return _layout.node_rank; }
  static int numNodes() { return _layout.num_nodes; }
  static const multi1d<int>& lattSize() { return _layout.nrow; }
  static const multi1d<int>& subgridLattSize() { return _layout.subgrid_nrow; }
  static const multi1d<int>& nodeCoord() { return _layout.node_coord; }
  static const multi1d<int>& logicalSize() { return _layout.logical_size; }
  static bool primaryNode() { return _layout.node_rank == 0; }
  // The physical memory of this node in bytes, 0 when the system does not
  // tell; what a request read from the input is weighed against before it
  // is allocated. Local.
  static double nodeMemoryBytes();

  // (2, 1, 1, 1): every extent is a multiple of its entry.
  static multi1d<int> minimalLayoutMapping();

  // Local index of a global coordinate on the node that owns it.
  static int linearSiteIndex(const multi1d<int>& coord);
  // The same for a lexicographic global index (x fastest).
  static int linearSiteIndex(int site);
  // Node owning a global coordinate.
  static int nodeNumber(const multi1d<int>& coord);
  // Global coordinate of local index linear on node node.
  static multi1d<int> siteCoords(int node, int linear);
  static multi1d<int> getLogicalCoordFrom(int node);
  static int getNodeNumberFrom(const multi1d<int>& gridcoord);
  // Logical grid coordinate of the node owning a global coordinate.
  static multi1d<int> nodeCoord(const multi1d<int>& coord);
  // A field holding at every site its global coordinate along dir (0 to 3);
  // local. Defined with the fields, which this header does not include.
  static OLattice<PScalar<PScalar<RScalar<int>>>> latticeCoordinate(int dir);

  static void initDefaults();

  // The same three functions without temporaries, for loops over every
  // site: a coordinate is Nd ints. Valid once create has run.
  static int linearSiteIndexOf(const int* coord);
  static int nodeNumberOf(const int* coord);
  static void siteCoordsOf(int node, int linear, int* x);

private:
  struct Record {
    int vol = 0;
    multi1d<int> nrow;
    int subgrid_vol = 0;
    multi1d<int> subgrid_nrow;
    multi1d<int> node_coord;
    multi1d<int> logical_size;
    int node_rank = 0;
    int num_nodes = 0;
    // Logical grid coordinates of every node (Nd each) and the extents of
    // one checkerboard of the node's block.
    std::vector<int> grid_coords;
    int cb_extents[Nd] = {};
  };
  static Record _layout;
};

// Lexicographic index of coord in a box of the given extents, x fastest.
int local_site(const multi1d<int>& coord, const multi1d<int>& extents);
// Coordinate of a lexicographic index in a box of the given extents.
multi1d<int> crtesn(int index, const multi1d<int>& extents);

} // namespace Fenn
