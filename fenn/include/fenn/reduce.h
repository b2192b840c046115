#pragma once
// Global reductions of fields and lattice expressions to lattice-wide
// scalars: sum, sumMulti (one sum per subset of a set), norm2, innerProduct
// and innerProductReal; the masked copy copymask; globalSumArray and the
// unsigned combining function sumAnUnsigned.
//
// Collective: every reduction of a lattice expression and globalSumArray;
// all nodes call them in the same order with the same subset or set, and
// all return the same value. Each node adds its own sites in site order into
// the result, then one global sum of the message-passing layer adds the
// nodes' results. Local: sum of a lattice-wide scalar expression, copymask,
// sumAnUnsigned.

#include "fenn/evaluate.h"
#include "fenn/multi.h"

#include <cstddef>
#include <type_traits>

namespace Fenn {

namespace Internal {
// Collective sums of words over all nodes; a failure of the message-passing
// layer (the same on every node) ends the job.
void globalSumDoubles(double* data, std::size_t n);
void globalSumInts(int* data, std::size_t n);

// Replaces the words of a site object by their sums over all nodes.
template <class T>
void globalSumSites(T* sites, std::size_t count) {
  using W = typename WordType<T>::Type_t;
  static_assert(sizeof(T) % sizeof(W) == 0, "site objects are whole words");
  if constexpr (std::is_same_v<W, double>) {
    globalSumDoubles(reinterpret_cast<double*>(sites), count * (sizeof(T) / sizeof(double)));
  } else if constexpr (std::is_same_v<W, int>) {
    globalSumInts(reinterpret_cast<int*>(sites), count * (sizeof(T) / sizeof(int)));
  } else {
    static_assert(std::is_same_v<W, double>, "global sums exist for double and int words only");
  }
}

// Sums over the node's own sites, no communication.
template <class RHS, class T>
OScalar<T> localSum(const FennExpr<RHS, OLattice<T>>& e, const Subset& s) {
  OScalar<T> r(zero);
  const int n = s.numSiteTable();
  if (n > 0) {
    const int* table = s.siteTable().data();
    const RHS& node = e.expression();
    for (int j = 0; j < n; ++j) {
      r.elem() += forEach(node, EvalLeaf1(table[j]), OpCombine());
    }
  }
  return r;
}
template <class RHS, class T>
OScalar<T> localSum(const FennExpr<RHS, OLattice<T>>& e) {
  OScalar<T> r(zero);
  const RHS& node = e.expression();
  const int n = Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    r.elem() += forEach(node, EvalLeaf1(i), OpCombine());
  }
  return r;
}

// Ends the job when the second array of a two-array reduction has fewer
// fields than the first.
void checkArraySizes(const char* op, int first, int second);
// Ends the job when a set's colouring does not cover this node's sites (a
// set that was never made, or made for another layout).
void checkColouring(const char* op, int colouredSites);
} // namespace Internal

// ---- sum -------------------------------------------------------------------

template <class RHS, class T>
OScalar<T> sum(const FennExpr<RHS, OLattice<T>>& e) {
  OScalar<T> r = Internal::localSum(e);
  Internal::globalSumSites(&r.elem(), 1);
  return r;
}
// Over the subset's site table, whatever kind of subset it is.
template <class RHS, class T>
OScalar<T> sum(const FennExpr<RHS, OLattice<T>>& e, const Subset& s) {
  OScalar<T> r = Internal::localSum(e, s);
  Internal::globalSumSites(&r.elem(), 1);
  return r;
}
// Lattice-wide operands are equal on every node already: no communication.
template <class RHS, class T>
OScalar<T> sum(const FennExpr<RHS, OScalar<T>>& e) {
  return OScalar<T>(e);
}
template <class T>
OScalar<T> sum(const OLattice<T>& f) {
  return sum(fennIdentity(f));
}
template <class T>
OScalar<T> sum(const OLattice<T>& f, const Subset& s) {
  return sum(fennIdentity(f), s);
}

// One sum per colour of the set, all in one global sum.
template <class RHS, class T>
multi1d<OScalar<T>> sumMulti(const FennExpr<RHS, OLattice<T>>& e, const Set& ss) {
  static_assert(sizeof(OScalar<T>) == sizeof(T), "a lattice-wide scalar is its site object");
  Internal::checkColouring("sumMulti", ss.latticeColoring().size());
  const int n = ss.numSubsets();
  multi1d<OScalar<T>> r(n);
  for (int k = 0; k < n; ++k) {
    r[k] = zero;
  }
  const int* colour = ss.latticeColoring().data();
  const RHS& node = e.expression();
  const int sites = Layout::sitesOnNode();
  for (int i = 0; i < sites; ++i) {
    r[colour[i]].elem() += forEach(node, EvalLeaf1(i), OpCombine());
  }
  if (n > 0) {
    Internal::globalSumSites(&r[0].elem(), static_cast<std::size_t>(n));
  }
  return r;
}
template <class T>
multi1d<OScalar<T>> sumMulti(const OLattice<T>& f, const Set& ss) {
  return sumMulti(fennIdentity(f), ss);
}

// ---- norms and inner products ----------------------------------------------

namespace Internal {
template <class X>
concept LatticeOperand = FennOperand<X> && IsLattice<typename std::remove_cvref_t<X>::Container_t>::value;
}

template <class X>
  requires Internal::LatticeOperand<X>
auto norm2(const X& x) {
  return sum(localNorm2(x));
}
template <class X>
  requires Internal::LatticeOperand<X>
auto norm2(const X& x, const Subset& s) {
  return sum(localNorm2(x), s);
}
template <class X, class Y>
  requires Internal::LatticeOperand<X> && Internal::LatticeOperand<Y>
auto innerProduct(const X& x, const Y& y) {
  return sum(localInnerProduct(x, y));
}
template <class X, class Y>
  requires Internal::LatticeOperand<X> && Internal::LatticeOperand<Y>
auto innerProduct(const X& x, const Y& y, const Subset& s) {
  return sum(localInnerProduct(x, y), s);
}
template <class X, class Y>
  requires Internal::LatticeOperand<X> && Internal::LatticeOperand<Y>
auto innerProductReal(const X& x, const Y& y) {
  return sum(localInnerProductReal(x, y));
}
template <class X, class Y>
  requires Internal::LatticeOperand<X> && Internal::LatticeOperand<Y>
auto innerProductReal(const X& x, const Y& y, const Subset& s) {
  return sum(localInnerProductReal(x, y), s);
}

// Over every field of an array: the node's parts are added field by field,
// then one global sum.
template <class T>
OScalar<PScalar<PScalar<RScalar<double>>>> norm2(const multi1d<OLattice<T>>& v, const OrderedSubset& s) {
  OScalar<PScalar<PScalar<RScalar<double>>>> r(zero);
  for (int k = 0; k < v.size(); ++k) {
    r.elem() += Internal::localSum(localNorm2(v[k]), s).elem();
  }
  Internal::globalSumSites(&r.elem(), 1);
  return r;
}
// The second array must hold at least as many fields as the first.
template <class T1, class T2>
OScalar<PScalar<PScalar<RScalar<double>>>> innerProductReal(const multi1d<OLattice<T1>>& v,
                                                            const multi1d<OLattice<T2>>& w, const OrderedSubset& s) {
  Internal::checkArraySizes("innerProductReal", v.size(), w.size());
  OScalar<PScalar<PScalar<RScalar<double>>>> r(zero);
  for (int k = 0; k < v.size(); ++k) {
    r.elem() += Internal::localSum(localInnerProductReal(v[k], w[k]), s).elem();
  }
  Internal::globalSumSites(&r.elem(), 1);
  return r;
}

// ---- masked copy and raw sums --------------------------------------------------

// d = src at every site where the mask is true; local.
template <class T>
void copymask(OLattice<T>& d, const OLattice<PScalar<PScalar<RScalar<bool>>>>& mask, const OLattice<T>& src) {
  const int n = Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    if (mask.elem(i).elem().elem().elem()) {
      d.elem(i) = src.elem(i);
    }
  }
}

namespace Internal {
// data[0 .. n-1] replaced by their sums over all nodes; collective.
void globalSumArray(double* data, int n);
// *inout += *in as 32-bit unsigned words, modulo 2^32; the combining
// function of a global checksum sum.
void sumAnUnsigned(void* inout, void* in);
} // namespace Internal

} // namespace Fenn
