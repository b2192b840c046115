#pragma once
// Tamrik::PeriodicFermBC<T,P,Q>: the fermion condition that changes nothing
// (links, forces and fields all left as they are). Local.

#include "actions/ferm/fermbcs/fermbc.h"

namespace Tamrik {

template <class T, class P, class Q>
class PeriodicFermBC : public FermBC<T, P, Q> {
public:
  void modify(Q&) const override {}
  void zero(P&) const override {}
  bool nontrivialP() const override { return false; }
  void modifyF(T&) const override {}
  void modifyF(T&, const Fenn::OrderedSubset&) const override {}
  void modifyF(Fenn::multi1d<T>&) const override {}
  void modifyF(Fenn::multi1d<T>&, const Fenn::OrderedSubset&) const override {}
  bool setsLinks() const override { return false; }
};

} // namespace Tamrik
