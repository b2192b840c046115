#pragma once
// The boundary-condition interfaces: Tamrik::BoundCond, the root of every
// boundary condition (gauge and fermion), and Tamrik::GaugeBC, the gauge-side
// interface held by gauge states. A condition is immutable once built.
//
// modify and zero work site by site on the node's own sites (local, no
// communication); nontrivialP is a flag of the kind.

#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

// The gauge field (Q) and a force on it (P): Nd link fields.
using GaugeLinks = Fenn::multi1d<Fenn::LatticeColorMatrix>;

template <class P, class Q>
class BoundCond {
public:
  virtual ~BoundCond() {}
  // Imposes the condition on the links, in place.
  virtual void modify(Q& u) const = 0;
  // Clears a force on the links that the condition holds fixed.
  virtual void zero(P& ds_u) const = 0;
  // Whether the condition holds any links fixed or twists them (the stout
  // gauge state then applies it after every smearing step; the fermion
  // states ask FermBC::setsLinks).
  virtual bool nontrivialP() const = 0;
};

template <class P, class Q>
class GaugeBC : public BoundCond<P, Q> {};

} // namespace Tamrik
