/*
 * Divides the lattice among the nodes and converts between global coordinates, node numbers and
 * local linear indices. The extents go in through setLattSize; create then checks them, gets a
 * node grid from Sorv and fills the shared record _layout, which the conversions read. Before
 * anything is built on top, create sends each global site through the conversions and back. Within
 * a node the sites of even parity come first, then the odd ones, each half in lexicographic order.
 */
#include "fenn/layout.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/profile.h"
#include "fenn/subset.h"

#include <sorv.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <ostream>

namespace Fenn {

Layout::Record Layout::_layout;

// Lexicographic index with coordinate 0 running fastest, evaluated from the last direction
// inwards. Extents {4, 3, 2} and coord {1, 2, 1} give 3 * 1 = 3, then 4 * (2 + 3) = 20, then 21.
int local_site(const multi1d<int>& coord, const multi1d<int>& extents) {
  int order = 0;
  for (int m = extents.size() - 1; m >= 1; --m) {
    order = extents[m - 1] * (coord[m] + order);
  }
  return order + coord[0];
}

// Inverse of local_site: with extents {4, 3, 2}, index 21 gives 21 % 4 = 1, then 5 % 3 = 2, then
// 1. An index beyond the volume wraps around.
multi1d<int> crtesn(int index, const multi1d<int>& extents) {
  multi1d<int> coord(extents.size());
  for (int m = 0; m < extents.size(); ++m) {
    coord[m] = index % extents[m];
    index /= extents[m];
  }
  return coord;
}

void Layout::init() {
  _layout.num_nodes = Sorv_get_number_of_nodes();
  _layout.node_rank = Sorv_get_node_number();
}

void Layout::setLattSize(const multi1d<int>& nrow) { _layout.nrow = nrow; }

// The 2 in direction 0 makes a pair of sites the smallest unit there, because the local numbering
// halves that coordinate. create divides the lattice by these extents before asking for a grid, so
// an extent of 8 is offered to Sorv as 4.
multi1d<int> Layout::minimalLayoutMapping() {
  multi1d<int> dims(Nd);
  dims[0] = 2;
  for (int m = 1; m < Nd; ++m) {
    dims[m] = 1;
  }
  return dims;
}

namespace {

// What a node holds per site at the least: the layout's site tables and
// neighbour maps, the generator's seeds and one double-precision gauge
// field. A lattice that needs more than the node's memory is refused before
// any table is built (the layout check alone walks every site).
constexpr double minimal_bytes_per_site = 2 * Nd * 8 * sizeof(int) + 3 * 4 * 4 * sizeof(int) + Nd * 9 * 16;

void checkNodeMemory(long long sites_on_node) {
  const double have = Layout::nodeMemoryBytes();
  // Zero means the system gave no figure, and the lattice is then let through. The figure is
  // physical memory, not free memory, so passing this check does not promise that later
  // allocations succeed.
  if (have <= 0) {
    return;
  }
  const double need = static_cast<double>(sites_on_node) * minimal_bytes_per_site;
  if (need > have) {
    const double gib = 1024.0 * 1024.0 * 1024.0;
    Fenn_error_exit("Layout::create - %lld sites on this node need at least %.1f GiB (layout tables, generator and "
                    "one gauge field); this node has %.1f GiB of memory",
                    sites_on_node, need / gib, have / gib);
  }
}

void printList(const char* label, const multi1d<int>& v) {
  FennIO::cout << label;
  for (int m = 0; m < v.size(); ++m) {
    FennIO::cout << " " << v[m];
  }
  FennIO::cout << std::endl;
}

} // namespace

double Layout::nodeMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) {
    return 0;
  }
  // Multiplied as doubles so that the product cannot overflow a long.
  return static_cast<double>(pages) * static_cast<double>(page_size);
}

void Layout::create() {
  if (!Fenn_isInitialized()) {
    Fenn_error_exit("Fenn is not initialized");
  }
  Record& r = _layout;
  const multi1d<int>& L = r.nrow;
  if (L.size() != Nd) {
    Fenn_error_exit("dimension of lattice size not the same as the default");
  }
  // Every index of the layout is an int: refuse a lattice it cannot number
  // instead of wrapping.
  long long volume = 1;
  for (int m = 0; m < Nd; ++m) {
    if (L[m] < 1) {
      Fenn_error_exit("Layout::create - lattice extent %d in direction %d is not positive", L[m], m);
    }
    volume *= L[m];
    // Tested after each factor: the product stays at most INT_MAX before the next int multiplies
    // it, so the long long cannot overflow.
    if (volume > INT_MAX) {
      Fenn_error_exit("Layout::create - problem size %d %d %d %d too large: the volume exceeds %d sites", L[0], L[1],
                      L[2], L[3], INT_MAX);
    }
  }
  r.vol = static_cast<int>(volume);

  // Nodes must hold equal numbers of sites; Map::make relies on it when it loops over another
  // node's sites with its own site count.
  if (r.vol % r.num_nodes != 0) {
    Fenn_error_exit("Layout::create - problem size not divisible by number of processors");
  }

  const multi1d<int> minimal = minimalLayoutMapping();
  for (int m = 0; m < Nd; ++m) {
    if (L[m] % minimal[m] != 0) {
      Fenn_error_exit("Layout::create - Error: problem size not multiple of smallest size allowed for this type of "
                      "layout");
    }
  }

  multi1d<int> layout_size(Nd);
  for (int m = 0; m < Nd; ++m) {
    layout_size[m] = L[m] / minimal[m];
  }
  if (Sorv_layout_grid(layout_size.data(), Nd) != 0) {
    Fenn_abort(1);
  }
  // A grid of fewer axes than the lattice has extent 1 along the others.
  const int grid_ndim = Sorv_get_logical_number_of_dimensions();
  const int* logical_dims = Sorv_get_logical_dimensions();
  const int* logical_coord = Sorv_get_logical_coordinates();

  r.subgrid_nrow.resize(Nd);
  r.node_coord.resize(Nd);
  r.logical_size.resize(Nd);
  r.subgrid_vol = 1;
  for (int m = 0; m < Nd; ++m) {
    r.node_coord[m] = m < grid_ndim ? logical_coord[m] : 0;
    r.logical_size[m] = m < grid_ndim ? logical_dims[m] : 1;
    r.subgrid_nrow[m] = L[m] / r.logical_size[m];
    r.subgrid_vol *= r.subgrid_nrow[m];
  }
  checkNodeMemory(r.subgrid_vol);

  FennIO::cout << "Lattice initialized:\n";
  printList("  problem size =", L);
  printList("  layout size =", layout_size);
  printList("  logical machine size =", r.logical_size);
  printList("  logical node coord =", r.node_coord);
  printList("  subgrid size =", r.subgrid_nrow);
  FennIO::cout << "  total volume = " << r.vol << std::endl;
  FennIO::cout << "  subgrid volume = " << r.subgrid_vol << std::endl;

  // A flat copy of each node's grid position, Nd ints per node, lets siteCoordsOf look it up
  // without a Sorv call or an allocation.
  r.grid_coords.assign(static_cast<std::size_t>(r.num_nodes) * Nd, 0);
  for (int k = 0; k < r.num_nodes; ++k) {
    const multi1d<int> c = getLogicalCoordFrom(k);
    for (int m = 0; m < Nd; ++m) {
      r.grid_coords[static_cast<std::size_t>(k) * Nd + m] = c[m];
    }
  }
  // Extents of the sites of one parity. Direction 0 is halved because, with the other coordinates
  // fixed, every second site along it has a given parity. The round-trip test below already needs
  // these values.
  for (int m = 0; m < Nd; ++m) {
    r.cb_extents[m] = m == 0 ? r.subgrid_nrow[0] >> 1 : r.subgrid_nrow[m];
  }

  for (int k = 0; k < r.num_nodes; ++k) {
    if (getNodeNumberFrom(getLogicalCoordFrom(k)) != k) {
      Fenn_error_exit("Layout::create - Layout problems, the Sorv logical to physical node map functions do not work "
                      "correctly with this lattice size");
    }
  }

  // Walks the whole lattice, not just this node's part, so the time grows with the global volume
  // on each node. Each k is split into coordinates, mapped to node and local index, mapped back
  // and recomputed; any difference ends the run.
  for (int k = 0; k < r.vol; ++k) {
    int coord[Nd];
    int rest = k;
    for (int m = 0; m < Nd; ++m) {
      coord[m] = rest % L[m];
      rest /= L[m];
    }
    int back[Nd];
    siteCoordsOf(nodeNumberOf(coord), linearSiteIndexOf(coord), back);
    int order = 0;
    for (int m = Nd - 1; m >= 1; --m) {
      order = L[m - 1] * (back[m] + order);
    }
    if (order + back[0] != k) {
      Fenn_error_exit("Layout::create - Layout problems, the layout functions do not work correctly with this "
                      "lattice size");
    }
  }

  initDefaults();

  FennIO::cout << "Finished lattice layout" << std::endl;
}

// The shifts and the generator live above the layout; only their
// initialisers are named here.
void initDefaultMaps();
namespace RNG {
void initDefaultRNG();
}

// What every field relies on once the layout exists, in this order.
void Layout::initDefaults() {
  initDefaultSets();
  initDefaultMaps();
  RNG::initDefaultRNG();
  // Set last, so the setup above still runs at the earlier profile level.
  setProfileLevel(getProgramProfileLevel());
}

int Layout::linearSiteIndex(const multi1d<int>& coord) { return linearSiteIndexOf(coord.data()); }

// Gives the index on the node that owns the site, without saying which node that is. For a 4x4x4x4
// subgrid at the origin, cb_extents are {2, 4, 4, 4}; coord {3, 1, 0, 0} has even parity and gives
// 2 * 1 + 1 = 3. An odd site would get vcb = 128 added.
int Layout::linearSiteIndexOf(const int* coord) {
  const Record& r = _layout;
  const int* scb = r.cb_extents;
  const int vcb = r.subgrid_vol >> 1;
  int parity = 0;
  for (int m = 0; m < Nd; ++m) {
    // Parity comes from the global coordinates, so it stays consistent across node borders even
    // where a subgrid extent in directions 1 and up is odd.
    parity += coord[m];
  }
  int order = 0;
  for (int m = Nd - 1; m >= 1; --m) {
    order = scb[m - 1] * (coord[m] % r.subgrid_nrow[m] + order);
  }
  // Halving before the modulo works because the local extent in direction 0 is even: global 6 with
  // local extent 4 gives 3 % 2 = 1, the same as local 2 halved.
  return order + (coord[0] >> 1) % scb[0] + (parity & 1) * vcb;
}

// Coordinates must lie inside the lattice, since nothing wraps here: with a local extent of 4,
// coordinate 5 falls on grid position 1.
int Layout::nodeNumberOf(const int* coord) {
  int g[Nd];
  for (int m = 0; m < Nd; ++m) {
    g[m] = coord[m] / _layout.subgrid_nrow[m];
  }
  return Sorv_get_node_number_from(g);
}

// Inverse of nodeNumberOf and linearSiteIndexOf together. Index 3 in the 4x4x4x4 example is in the
// even half and first gives {2, 1, 0, 0}; the parity step then restores {3, 1, 0, 0}.
void Layout::siteCoordsOf(int node, int linear, int* x) {
  const Record& r = _layout;
  const int* g = r.grid_coords.data() + static_cast<std::size_t>(node) * Nd;
  const int vcb = r.subgrid_vol >> 1;
  const int cb = linear / vcb;
  int rest = linear % vcb;
  for (int m = 0; m < Nd; ++m) {
    const int y = rest % r.cb_extents[m];
    rest /= r.cb_extents[m];
    x[m] = g[m] * r.subgrid_nrow[m] + (m == 0 ? 2 * y : y);
  }
  // Halving dropped the low bit of coordinate 0. The wanted parity plus the other coordinates
  // tells whether that bit was 1.
  int p = cb;
  for (int m = 1; m < Nd; ++m) {
    p += x[m];
  }
  x[0] += p & 1;
}

// site is the lexicographic index over the whole lattice, not a local one.
int Layout::linearSiteIndex(int site) { return linearSiteIndex(crtesn(site, _layout.nrow)); }

int Layout::nodeNumber(const multi1d<int>& coord) { return nodeNumberOf(coord.data()); }

multi1d<int> Layout::siteCoords(int node, int linear) {
  multi1d<int> x(Nd);
  siteCoordsOf(node, linear, x.data());
  return x;
}

multi1d<int> Layout::getLogicalCoordFrom(int node) {
  const int grid_ndim = Sorv_get_logical_number_of_dimensions();
  int* c = Sorv_get_logical_coordinates_from(node);
  multi1d<int> result(Nd);
  for (int m = 0; m < Nd; ++m) {
    result[m] = m < grid_ndim ? c[m] : 0;
  }
  // The coordinate array returned by Sorv belongs to the caller and is released once copied.
  std::free(c);
  return result;
}

int Layout::getNodeNumberFrom(const multi1d<int>& gridcoord) { return Sorv_get_node_number_from(gridcoord.data()); }

multi1d<int> Layout::nodeCoord(const multi1d<int>& coord) {
  multi1d<int> n(Nd);
  for (int m = 0; m < Nd; ++m) {
    n[m] = coord[m] / _layout.subgrid_nrow[m];
  }
  return n;
}

} // namespace Fenn
