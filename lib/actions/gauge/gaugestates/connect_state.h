#pragma once
// The roots of the field states: Tamrik::ConnectState, the gauge field as an
// action, operator or measurement sees it (links after a boundary condition
// and perhaps smearing, with the condition applied), and Tamrik::CreateState,
// which makes such a state from a raw gauge field. States are immutable and
// own a private copy of their links.
//
// Making a state copies Nd link fields and applies the condition (local
// site work); deriv is local.

#include "actions/gauge/gaugebcs/gaugebc.h"

namespace Tamrik {

template <class P, class Q>
class ConnectState {
public:
  virtual ~ConnectState() {}
  virtual const Q& getLinks() const = 0;
  // Chains a force with respect to the state's links back to the raw links:
  // by default F[mu] = U[mu] F[mu]. A force of other than Nd fields throws
  // the std::string "F has wrong size".
  virtual void deriv(P& F) const;
  virtual const BoundCond<P, Q>& getBC() const = 0;
};

template <class P, class Q>
class CreateState {
public:
  virtual ~CreateState() {}
  // A new state made from u; it belongs to the caller.
  virtual ConnectState<P, Q>* operator()(const Q& u) const = 0;
  virtual const BoundCond<P, Q>& getBC() const = 0;
};

extern template class ConnectState<GaugeLinks, GaugeLinks>;

} // namespace Tamrik
