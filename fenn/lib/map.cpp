/*
 * Builds and runs the site maps that move a field across the lattice, among them the
 * nearest-neighbour shift. Map::make asks a map function where each local site's value comes from,
 * then separates sites served locally from those served by one other node. Sender and receiver
 * work out their lists independently, so both must follow the same site order; exchange then just
 * moves the buffers. The array and bidirectional classes hold one Map per direction, sign or both
 * and select it by checked index.
 */
#include "fenn/map.h"

#include "fenn/init.h"
#include "fenn/layout.h"

#include <sorv.h>

#include <vector>

namespace Fenn {

// Empty until Layout::create reaches initDefaultMaps; getMap ends the run if it is used earlier.
ArrayBiDirectionalMap shift;

namespace {

multi1d<int> toMulti(const std::vector<int>& v) {
  multi1d<int> m(static_cast<int>(v.size()));
  for (int k = 0; k < m.size(); ++k) {
    m[k] = v[static_cast<std::size_t>(k)];
  }
  return m;
}

// Position of value in list; the list holds it.
int indexIn(const multi1d<int>& list, int value) {
  for (int k = 0; k < list.size(); ++k) {
    if (list[k] == value) {
      return k;
    }
  }
  return -1;
}

// A block from the message-passing layer; one second request (with other
// flags) before giving up.
void* allocateBlock(std::size_t bytes, const char* failure, const char* nullPointer, void** pointer) {
  Sorv_mem_t* mem = Sorv_allocate_aligned_memory(bytes, 16, 6);
  if (mem == nullptr) {
    mem = Sorv_allocate_aligned_memory(bytes, 16, 2);
  }
  if (mem == nullptr) {
    Fenn_error_exit("%s", failure);
  }
  *pointer = Sorv_get_memory_pointer(mem);
  // Both results must be kept: the returned handle is what Sorv_free_memory takes, while the
  // address stored through pointer is where data is read and written.
  if (*pointer == nullptr) {
    Fenn_error_exit("%s", nullPointer);
  }
  return mem;
}

} // namespace

multi1d<int> NearestNeighborMapFunc::operator()(const multi1d<int>& coord, int sign, int dir) const {
  multi1d<int> r = coord;
  const int step = sign > 0 ? 1 : -1;
  const int L = Layout::lattSize()[dir];
  // Adding 4 * L keeps the dividend positive, since % on a negative int gives a negative result.
  // At coordinate 0 with L = 8, a backward step gives (0 - 1 + 32) % 8 = 7, the periodic
  // neighbour.
  r[dir] = (coord[dir] + step + 4 * L) % L;
  return r;
}

// Does the same as operator() on plain arrays, sparing an allocation per site. Returning true
// tells Map::make to use this form, so both forms must agree.
bool NearestNeighborMapFunc::step(const int* coord, int sign, int dir, int* out) const {
  const int step = sign > 0 ? 1 : -1;
  const int L = Layout::lattSize()[dir];
  for (int m = 0; m < Nd; ++m) {
    out[m] = coord[m];
  }
  out[dir] = (coord[dir] + step + 4 * L) % L;
  return true;
}

int NearestNeighborMapFunc::numArray() const { return Nd; }

namespace Internal {

MapBuffers::MapBuffers(std::size_t sendBytes, std::size_t recvBytes) : sendBytes_(sendBytes), recvBytes_(recvBytes) {
  sendMem_ = allocateBlock(sendBytes, "Unable to allocate send_buf_mem\n",
                           "Sorv_get_memory_pointer returned NULL pointer from non NULL Sorv_mem_t (send_buf)\n",
                           &send_);
  recvMem_ = allocateBlock(recvBytes, "Unable to allocate recv_buf_mem\n",
                           "Sorv_get_memory_pointer returned NULL pointer from non NULL Sorv_mem_t (recv_buf)\n",
                           &recv_);
}

// Releases the blocks through their handles, not through the addresses handed out by send() and
// recv().
MapBuffers::~MapBuffers() {
  Sorv_free_memory(static_cast<Sorv_mem_t*>(recvMem_));
  Sorv_free_memory(static_cast<Sorv_mem_t*>(sendMem_));
}

} // namespace Internal

void Map::make(const MapFunc& f) {
  const int me = Layout::nodeNumber();
  const int n = Layout::sitesOnNode();

  sourceSite.resize(n);
  sourceNode.resize(n);
  destNode.resize(n);
  int x0[Nd];
  int probe[Nd];
  Layout::siteCoordsOf(me, 0, x0);
  // One trial step on local site 0 decides for the whole map whether f supports the array form.
  // Later results of step are not checked, so f must answer alike for all sites.
  const bool raw = n > 0 && f.step(x0, +1, probe);
  for (int j = 0; j < n; ++j) {
    if (raw) {
      int x[Nd];
      int fx[Nd];
      int bx[Nd];
      Layout::siteCoordsOf(me, j, x);
      f.step(x, +1, fx);
      f.step(x, -1, bx);
      // Site j receives the value at fx. sourceSite is therefore an index on sourceNode, which
      // need not be this node, and the -1 image tells which node needs the value held at j.
      sourceSite[j] = Layout::linearSiteIndexOf(fx);
      sourceNode[j] = Layout::nodeNumberOf(fx);
      destNode[j] = Layout::nodeNumberOf(bx);
      continue;
    }
    const multi1d<int> x = Layout::siteCoords(me, j);
    const multi1d<int> fx = f(x, +1);
    const multi1d<int> bx = f(x, -1);
    sourceSite[j] = Layout::linearSiteIndex(fx);
    sourceNode[j] = Layout::nodeNumber(fx);
    destNode[j] = Layout::nodeNumber(bx);
  }

  const multi1d<int> srcNodes = uniquify_list(sourceNode);
  const multi1d<int> dstNodes = uniquify_list(destNode);
  std::vector<int> srcList;
  std::vector<int> dstList;
  for (int k = 0; k < srcNodes.size(); ++k) {
    if (srcNodes[k] != me) {
      srcList.push_back(srcNodes[k]);
    }
  }
  for (int k = 0; k < dstNodes.size(); ++k) {
    if (dstNodes[k] != me) {
      dstList.push_back(dstNodes[k]);
    }
  }
  const int ns = static_cast<int>(srcList.size());
  const int nd = static_cast<int>(dstList.size());
  // exchange posts one receive and one send together, so a node that only sends or only receives
  // cannot be served.
  if (ns > 0 && nd == 0) {
    Fenn_error_exit("Map: some bizarre error - no dest nodes but have srce nodes");
  }
  if (ns == 0 && nd > 0) {
    Fenn_error_exit("Map: some bizarre error - no srce nodes but have dest nodes");
  }

  offNode = ns > 0;
  // Clears what an earlier make left behind, because the return below for a purely local map skips
  // the code that refills these lists.
  sourceNodeList = multi1d<int>();
  destNodeList = multi1d<int>();
  sourceNodeCount = multi1d<int>();
  destNodeCount = multi1d<int>();
  sendSites = multi1d<int>();
  localDest = multi1d<int>();
  localSource = multi1d<int>();
  recvDest = multi1d<int>();
  // Starts with source indices for all sites. The entries for off-node sites mean nothing locally
  // and are overwritten at the end.
  fromIndex.resize(n);
  for (int i = 0; i < n; ++i) {
    fromIndex[i] = sourceSite[i];
  }
  if (!offNode) {
    return;
  }

  sourceNodeList = toMulti(srcList);
  destNodeList = toMulti(dstList);
  sourceNodeCount.resize(ns);
  destNodeCount.resize(nd);
  sourceNodeCount = 0;
  destNodeCount = 0;
  for (int l = 0; l < n; ++l) {
    if (sourceNode[l] != me) {
      sourceNodeCount[indexIn(sourceNodeList, sourceNode[l])] += 1;
    }
    if (destNode[l] != me) {
      destNodeCount[indexIn(destNodeList, destNode[l])] += 1;
    }
  }

  // exchange uses only entry 0 of each node list, so a map with more partners in either direction
  // is refused here.
  if (ns != 1) {
    Fenn_error_exit("Map: for now only allow 1 destination node");
  }
  if (nd != 1) {
    Fenn_error_exit("Map: for now only allow receives from 1 node");
  }

  // Entry k of the send buffer is the value node d needs for its k-th
  // off-node site, in increasing local index on node d.
  const int d = destNodeList[0];
  std::vector<int> send;
  send.reserve(static_cast<std::size_t>(destNodeCount[0]));
  // Replays node d's own loop: the bound n fits because nodes hold equal site counts, and the
  // rising D gives the order in which d numbers its receive slots.
  for (int D = 0; D < n; ++D) {
    if (raw) {
      int y[Nd];
      int fy[Nd];
      Layout::siteCoordsOf(d, D, y);
      f.step(y, +1, fy);
      if (Layout::nodeNumberOf(fy) == me) {
        send.push_back(Layout::linearSiteIndexOf(fy));
      }
      continue;
    }
    const multi1d<int> fy = f(Layout::siteCoords(d, D), +1);
    if (Layout::nodeNumber(fy) == me) {
      send.push_back(Layout::linearSiteIndex(fy));
    }
  }
  // The receiver sizes its buffer by its own count: a map function whose -1
  // does not invert +1 would make the two disagree and corrupt the exchange.
  if (static_cast<int>(send.size()) != destNodeCount[0]) {
    Fenn_error_exit("Map: the map function's sign -1 is not the inverse of sign +1 (%d sites to send, %d needed)",
                    static_cast<int>(send.size()), destNodeCount[0]);
  }
  sendSites = toMulti(send);

  std::vector<int> ld;
  std::vector<int> ls;
  std::vector<int> rd;
  for (int i = 0; i < n; ++i) {
    if (sourceNode[i] == me) {
      ld.push_back(i);
      ls.push_back(sourceSite[i]);
    } else {
      // Rising i makes the k-th entry here match the k-th value packed by the sending node.
      // Changing the order on one side alone would put values on the wrong sites.
      rd.push_back(i);
    }
  }
  localDest = toMulti(ld);
  localSource = toMulti(ls);
  recvDest = toMulti(rd);
  for (int k = 0; k < recvDest.size(); ++k) {
    // Negative entries mark receive slots: slot k is stored as -(k + 1), so slot 0 becomes -1 and
    // cannot be confused with local site 0. The slot is recovered as -value - 1.
    fromIndex[recvDest[k]] = -(k + 1);
  }
}

// Needs a map with offNode set, as both node lists are read at entry 0, and a send buffer already
// packed in sendSites order. It moves bytes only; placing the received values on their sites is
// left to the caller.
void Map::exchange(const Internal::MapBuffers& buf) const {
  Sorv_msgmem_t* recvMsg = Sorv_declare_msgmem(buf.recv(), buf.recvBytes());
  if (recvMsg == nullptr) {
    Fenn_error_exit("Sorv_declare_msgmem for msg[0] failed in Map::operator()\n");
  }
  Sorv_msgmem_t* sendMsg = Sorv_declare_msgmem(buf.send(), buf.sendBytes());
  if (sendMsg == nullptr) {
    Fenn_error_exit("Sorv_declare_msgmem for msg[1] failed in Map::operator()\n");
  }
  Sorv_msghandle_t* handles[2];
  handles[0] = Sorv_declare_receive_from(recvMsg, sourceNodeList[0], 0);
  if (handles[0] == nullptr) {
    Fenn_error_exit("Sorv_declare_receive_from for mh_a[0] failed in Map::operator()\n");
  }
  handles[1] = Sorv_declare_send_to(sendMsg, destNodeList[0], 0);
  if (handles[1] == nullptr) {
    Fenn_error_exit("Sorv_declare_send_to for mh_a[1] failed in Map::operator()\n");
  }
  // Receive and send are started as one operation, so two nodes exchanging with each other do not
  // each wait for the other to go first.
  Sorv_msghandle_t* both = Sorv_declare_multiple(handles, 2);
  if (both == nullptr) {
    Fenn_error_exit("Sorv_declare_multiple for mh failed in Map::operator()\n");
  }
  Sorv_status_t st = Sorv_start(both);
  if (st != 0) {
    Fenn_error_exit("%s", Sorv_error_string(st));
  }
  // The receive buffer holds valid data only after this wait, and the send buffer must stay
  // unchanged until then.
  st = Sorv_wait(both);
  if (st != 0) {
    Fenn_error_exit("%s", Sorv_error_string(st));
  }
  Sorv_free_msghandle(both);
  Sorv_free_msgmem(sendMsg);
  Sorv_free_msgmem(recvMsg);
}

// Binds f to one array index at a time, giving one complete Map per index; numArray fixes how
// many.
void ArrayMap::make(const ArrayMapFunc& f) {
  maps_.resize(f.numArray());
  for (int i = 0; i < maps_.size(); ++i) {
    maps_[i].make(PackageArrayMapFunc(f, i));
  }
}

// Hands dir back unchanged so that the check can stand directly inside an index expression.
int ArrayMap::checkedDir(int dir) const {
  if (dir < 0 || dir >= maps_.size()) {
    Fenn_error_exit("ArrayMap: direction %d is outside 0..%d", dir, maps_.size() - 1);
  }
  return dir;
}

void BiDirectionalMap::make(const MapFunc& f) {
  // Slot 0 holds the map for sign -1 and slot 1 the one for +1, matching the index computed by
  // checkedSign.
  maps_.resize(2);
  maps_[0].make(PackageBiDirectionalMapFunc(f, -1));
  maps_[1].make(PackageBiDirectionalMapFunc(f, +1));
}

int BiDirectionalMap::checkedSign(int sign) {
  if (sign != 1 && sign != -1) {
    Fenn_error_exit("BiDirectionalMap: sign %d is neither +1 nor -1", sign);
  }
  // Maps -1 to (-1 + 1) / 2 = 0 and +1 to (1 + 1) / 2 = 1. Sign 0 would also give 0, hence the
  // check above.
  return (sign + 1) / 2;
}

void ArrayBiDirectionalMap::make(const ArrayMapFunc& f) {
  // The first index is the sign slot and the second the direction; getMap relies on this order.
  maps_.resize(2, f.numArray());
  for (int i = 0; i < f.numArray(); ++i) {
    maps_(0, i).make(PackageArrayBiDirectionalMapFunc(f, -1, i));
    maps_(1, i).make(PackageArrayBiDirectionalMapFunc(f, +1, i));
  }
}

const Map& ArrayBiDirectionalMap::getMap(int sign, int dir) const {
  // Tested first, so that use before the layout exists gets its own message instead of a complaint
  // about the direction.
  if (maps_.size() == 0) {
    Fenn_error_exit("shift: the maps do not exist before the layout is created");
  }
  if (sign != 1 && sign != -1) {
    Fenn_error_exit("shift: sign %d is neither +1 nor -1", sign);
  }
  if (dir < 0 || dir >= maps_.size1()) {
    Fenn_error_exit("shift: direction %d is outside 0..%d", dir, maps_.size1() - 1);
  }
  return maps_((sign + 1) / 2, dir);
}

// Reads lattice extents and site numbering from the layout, so it runs from Layout::initDefaults
// after create has verified them.
void initDefaultMaps() { shift.make(NearestNeighborMapFunc()); }

// The semicolon is part of the macro, so the uses below carry none.
#define FENN_MAP_INSTANCE(Site) template OLattice<Site> Map::operator()<Site>(const OLattice<Site>&) const;
FENN_MAP_INSTANCE(ColorMatrixSite)
FENN_MAP_INSTANCE(FermionSite)
FENN_MAP_INSTANCE(HalfFermionSite)
FENN_MAP_INSTANCE(PropagatorSite)
FENN_MAP_INSTANCE(StaggeredFermionSite)
FENN_MAP_INSTANCE(StaggeredPropagatorSite)
FENN_MAP_INSTANCE(ColorVectorSite)
FENN_MAP_INSTANCE(ComplexSite)
#undef FENN_MAP_INSTANCE

} // namespace Fenn
