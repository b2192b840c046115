#pragma once
// Tamrik::FermBC<T,P,Q>: the boundary condition a fermion action applies to
// its links (modify, when a fermion state is made), to a force (zero) and to
// fermion fields (modifyF, applied by the operators to their results). T is
// the fermion field (LatticeFermion for the Wilson-type actions,
// LatticeStaggeredFermion for the staggered ones); P and Q are the force and
// the links, Nd colour-matrix fields each. Immutable once built; every
// operation is local.

#include "actions/gauge/gaugebcs/gaugebc.h"

namespace Tamrik {

template <class T, class P, class Q>
class FermBC : public BoundCond<P, Q> {
public:
  // On all sites.
  virtual void modifyF(T& psi) const = 0;
  // On the sites of s only (an operator that works on one checkerboard).
  virtual void modifyF(T& psi, const Fenn::OrderedSubset& s) const = 0;
  // A five-dimensional field, one four-dimensional field per slice.
  virtual void modifyF(Fenn::multi1d<T>& psi) const = 0;
  virtual void modifyF(Fenn::multi1d<T>& psi, const Fenn::OrderedSubset& s) const = 0;
  // Whether modify sets links to fixed values, rather than multiplying them
  // by factors that stout smearing commutes with (a constant phase per
  // direction, a sign on the links that wrap around). The smeared states
  // apply a condition that sets links at every level, any other once.
  virtual bool setsLinks() const = 0;
};

} // namespace Tamrik
