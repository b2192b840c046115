#pragma once
// Maps: permutations of the lattice sites given by a function on global
// coordinates, applied to any lattice field. The value of map(f) at site x is
// f at func(x, +1). The tables (who holds each site's source, at which local
// index, which of this node's sites a neighbour needs) are built once by
// make; an application is local copies plus one combined receive from one
// node and send to one node.
//
//   MapFunc, ArrayMapFunc          map functions (sign -1 must invert +1);
//   NearestNeighborMapFunc         one step along a direction, periodic;
//   Map, ArrayMap, BiDirectionalMap, ArrayBiDirectionalMap  built maps;
//   shift                          the nearest-neighbour maps of the layout:
//                                  shift(f, +1, d) at x holds f at x + d,
//                                  shift(f, -1, d) holds f at x - d.
//
// Collective: applying a map (every node applies the same map in the same
// order; the call returns once the exchange is complete). make builds local
// tables only, but every node must build the same map. An expression is
// first evaluated into a temporary field over all sites, then shifted.
//
// shift of a named colour-vector or fermion field is not copied: its value
// is a leaf that reads the field through the neighbour table on the node and
// only the halo sites from the face received when shift is called, so
// U * shift(y, +1, mu) is one pass. Such a value refers to y and is used
// within the statement that makes it, like any expression.

#include "fenn/evaluate.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Fenn {

class MapFunc {
public:
  virtual multi1d<int> operator()(const multi1d<int>& coord, int sign) const = 0;
  // The same on Nd ints without temporaries, where the function has such a
  // form (true); building a map over every site then allocates nothing.
  virtual bool step(const int* /*coord*/, int /*sign*/, int* /*out*/) const { return false; }

protected:
  ~MapFunc() = default;
};

class ArrayMapFunc {
public:
  virtual multi1d<int> operator()(const multi1d<int>& coord, int sign, int dir) const = 0;
  virtual int numArray() const = 0;
  virtual bool step(const int* /*coord*/, int /*sign*/, int /*dir*/, int* /*out*/) const { return false; }

protected:
  ~ArrayMapFunc() = default;
};

class NearestNeighborMapFunc : public ArrayMapFunc {
public:
  multi1d<int> operator()(const multi1d<int>& coord, int sign, int dir) const override;
  int numArray() const override;
  bool step(const int* coord, int sign, int dir, int* out) const override;
};

// Adapters that fix some arguments of a wrapped function during one make.
class PackageArrayBiDirectionalMapFunc : public MapFunc {
public:
  PackageArrayBiDirectionalMapFunc(const ArrayMapFunc& f, int signFactor, int dir)
      : func_(f), mult_(signFactor), dir_(dir) {}
  multi1d<int> operator()(const multi1d<int>& coord, int sign) const override {
    return func_(coord, sign * mult_, dir_);
  }
  bool step(const int* coord, int sign, int* out) const override { return func_.step(coord, sign * mult_, dir_, out); }

private:
  const ArrayMapFunc& func_;
  int mult_;
  int dir_;
};

class PackageBiDirectionalMapFunc : public MapFunc {
public:
  PackageBiDirectionalMapFunc(const MapFunc& f, int signFactor) : func_(f), mult_(signFactor) {}
  multi1d<int> operator()(const multi1d<int>& coord, int sign) const override { return func_(coord, sign * mult_); }
  bool step(const int* coord, int sign, int* out) const override { return func_.step(coord, sign * mult_, out); }

private:
  const MapFunc& func_;
  int mult_;
};

class PackageArrayMapFunc : public MapFunc {
public:
  PackageArrayMapFunc(const ArrayMapFunc& f, int dir) : func_(f), dir_(dir) {}
  multi1d<int> operator()(const multi1d<int>& coord, int sign) const override { return func_(coord, sign, dir_); }
  bool step(const int* coord, int sign, int* out) const override { return func_.step(coord, sign, dir_, out); }

private:
  const ArrayMapFunc& func_;
  int dir_;
};

namespace Internal {
// The send and receive blocks of one application, 16-byte aligned; freed
// when the object goes. Allocation failures end the job.
class MapBuffers {
public:
  MapBuffers(std::size_t sendBytes, std::size_t recvBytes);
  ~MapBuffers();
  MapBuffers(const MapBuffers&) = delete;
  MapBuffers& operator=(const MapBuffers&) = delete;
  void* send() const { return send_; }
  void* recv() const { return recv_; }
  std::size_t sendBytes() const { return sendBytes_; }
  std::size_t recvBytes() const { return recvBytes_; }

private:
  void* sendMem_ = nullptr;
  void* recvMem_ = nullptr;
  void* send_ = nullptr;
  void* recv_ = nullptr;
  std::size_t sendBytes_;
  std::size_t recvBytes_;
};
} // namespace Internal

class Map {
public:
  // Builds every table for f on this node; communicates nothing.
  void make(const MapFunc& f);

  // The mapped field; collective over the nodes the map joins.
  template <class T>
  OLattice<T> operator()(const OLattice<T>& l) const;
  // The mapped field as a leaf read in place; collective like the above
  // (the face is exchanged here).
  template <class T>
  FennExpr<ShiftedLeaf<T>, OLattice<T>> inPlace(const OLattice<T>& l) const;
  template <class RHS, class T>
  OLattice<T> operator()(const FennExpr<RHS, OLattice<T>>& e) const {
    OLattice<T> tmp;
    evaluate(tmp, OpAssign(), e, all);
    return (*this)(tmp);
  }

  bool hasOffNode() const { return offNode; }
  // For a map that joins no nodes: the local index of each site's source
  // (for shift(+1, d) at x, the index of x + d). Empty otherwise.
  const multi1d<int>& onNodeSources() const { return offNode ? noSources() : sourceSite; }

private:
  static const multi1d<int>& noSources() {
    static const multi1d<int> none;
    return none;
  }
  // One receive from the source node and one send to the destination node,
  // started together; returns when both are complete.
  void exchange(const Internal::MapBuffers& buf) const;

  multi1d<int> sourceSite;
  multi1d<int> sendSites;
  multi1d<int> sourceNode;
  multi1d<int> destNode;
  multi1d<int> sourceNodeList;
  multi1d<int> destNodeList;
  multi1d<int> sourceNodeCount;
  multi1d<int> destNodeCount;
  bool offNode = false;
  // Derived from the above in make, so that an application copies without
  // asking where each site's source lies: the local sites with their
  // sources, and the sites filled from the receive buffer in slot order.
  multi1d<int> localDest;
  multi1d<int> localSource;
  multi1d<int> recvDest;
  // For each site: the local index of its source, or -(k + 1) for slot k
  // of the received face.
  multi1d<int> fromIndex;
};

class ArrayMap {
public:
  void make(const ArrayMapFunc& f);
  template <class X>
  auto operator()(const X& x, int dir) const {
    return maps_[checkedDir(dir)](x);
  }

private:
  int checkedDir(int dir) const;
  multi1d<Map> maps_;
};

class BiDirectionalMap {
public:
  void make(const MapFunc& f);
  template <class X>
  auto operator()(const X& x, int sign) const {
    return maps_[checkedSign(sign)](x);
  }

private:
  static int checkedSign(int sign);
  multi1d<Map> maps_;
};

class ArrayBiDirectionalMap {
public:
  void make(const ArrayMapFunc& f);
  // sign +1 or -1, dir 0 to numArray - 1; anything else ends the job.
  template <class X>
  auto operator()(const X& x, int sign, int dir) const {
    if constexpr (std::is_same_v<X, OLattice<ColorVectorSite>> || std::is_same_v<X, OLattice<FermionSite>>) {
      return getMap(sign, dir).inPlace(x);
    } else {
      return getMap(sign, dir)(x);
    }
  }
  // A field that ends with the statement is shifted into a field of its
  // own: a leaf reading it could outlive it.
  template <class T>
  OLattice<T> operator()(OLattice<T>&& x, int sign, int dir) const {
    return getMap(sign, dir)(x);
  }
  const Map& getMap(int sign, int dir) const;
  bool empty() const { return maps_.size() == 0; }

private:
  // Row 0 holds the sign -1 maps, row 1 the sign +1 maps.
  multi2d<Map> maps_;
};

// The nearest-neighbour maps, built with the layout.
extern ArrayBiDirectionalMap shift;

// Builds shift; called by the layout after the default sets.
void initDefaultMaps();

// ---- application -----------------------------------------------------------------

template <class T>
OLattice<T> Map::operator()(const OLattice<T>& l) const {
  OLattice<T> d;
  const T* src = l.getF();
  T* dst = d.getF();
  if (!offNode) {
    const int n = sourceSite.size();
    for (int i = 0; i < n; ++i) {
      dst[i] = src[sourceSite[i]];
    }
    return d;
  }
  Internal::MapBuffers buf(sizeof(T) * static_cast<std::size_t>(sendSites.size()),
                           sizeof(T) * static_cast<std::size_t>(recvDest.size()));
  T* send = static_cast<T*>(buf.send());
  for (int k = 0; k < sendSites.size(); ++k) {
    send[k] = src[sendSites[k]];
  }
  exchange(buf);
  for (int k = 0; k < localDest.size(); ++k) {
    dst[localDest[k]] = src[localSource[k]];
  }
  const T* recv = static_cast<const T*>(buf.recv());
  for (int k = 0; k < recvDest.size(); ++k) {
    dst[recvDest[k]] = recv[k];
  }
  return d;
}

template <class T>
FennExpr<ShiftedLeaf<T>, OLattice<T>> Map::inPlace(const OLattice<T>& l) const {
  std::shared_ptr<Internal::MapBuffers> buf;
  const T* face = nullptr;
  if (offNode) {
    buf = std::make_shared<Internal::MapBuffers>(sizeof(T) * static_cast<std::size_t>(sendSites.size()),
                                                 sizeof(T) * static_cast<std::size_t>(recvDest.size()));
    const T* src = l.getF();
    T* send = static_cast<T*>(buf->send());
    for (int k = 0; k < sendSites.size(); ++k) {
      send[k] = src[sendSites[k]];
    }
    exchange(*buf);
    face = static_cast<const T*>(buf->recv());
  }
  return FennExpr<ShiftedLeaf<T>, OLattice<T>>(ShiftedLeaf<T>(l.getF(), fromIndex.data(), face, std::move(buf)));
}

// The field types the program shifts are compiled once, in the library.
#define FENN_MAP_EXTERN(Site) extern template OLattice<Site> Map::operator()<Site>(const OLattice<Site>&) const;
FENN_MAP_EXTERN(ColorMatrixSite)
FENN_MAP_EXTERN(FermionSite)
FENN_MAP_EXTERN(HalfFermionSite)
FENN_MAP_EXTERN(PropagatorSite)
FENN_MAP_EXTERN(StaggeredFermionSite)
FENN_MAP_EXTERN(StaggeredPropagatorSite)
FENN_MAP_EXTERN(ColorVectorSite)
FENN_MAP_EXTERN(ComplexSite)
#undef FENN_MAP_EXTERN

} // namespace Fenn
