#pragma once
// Tamrik::GaugeState and Tamrik::CreateGaugeState: the states a gauge
// measurement sees and their creators (see connect_state.h), whose getBC is
// a Tamrik::GaugeBC; and the plain kinds: the simple state (links with the
// creator's gauge condition applied) and the periodic state (links as they
// are). Making a state is local site work.

#include "actions/gauge/gaugebcs/periodic_gaugebc.h"
#include "actions/gauge/gaugestates/connect_state.h"
#include "init/handle.h"

namespace Tamrik {

template <class P, class Q>
class GaugeState : public ConnectState<P, Q> {};

template <class P, class Q>
class CreateGaugeState : public CreateState<P, Q> {
public:
  GaugeState<P, Q>* operator()(const Q& u) const override = 0;
};

// What the plain states share: the condition and their own copy of the links.
template <class P, class Q>
class HeldGaugeState : public GaugeState<P, Q> {
public:
  const Q& getLinks() const override { return links; }
  const BoundCond<P, Q>& getBC() const override { return *gbc; }

protected:
  HeldGaugeState(const Handle<GaugeBC<P, Q>>& gbc_, const Q& u) : gbc(gbc_), links(u) {}
  Handle<GaugeBC<P, Q>> gbc;
  Q links;
};

template <class P, class Q>
class HeldCreateGaugeState : public CreateGaugeState<P, Q> {
public:
  const BoundCond<P, Q>& getBC() const override { return *gbc; }

protected:
  explicit HeldCreateGaugeState(const Handle<GaugeBC<P, Q>>& gbc_) : gbc(gbc_) {}
  Handle<GaugeBC<P, Q>> gbc;
};

// Links copied from u, then the shared condition's modify.
template <class P, class Q>
class SimpleGaugeState : public HeldGaugeState<P, Q> {
public:
  SimpleGaugeState(const Handle<GaugeBC<P, Q>>& gbc_, const Q& u) : HeldGaugeState<P, Q>(gbc_, u) {
    this->gbc->modify(this->links);
  }
};

template <class P, class Q>
class CreateSimpleGaugeState : public HeldCreateGaugeState<P, Q> {
public:
  explicit CreateSimpleGaugeState(const Handle<GaugeBC<P, Q>>& gbc_) : HeldCreateGaugeState<P, Q>(gbc_) {}
  GaugeState<P, Q>* operator()(const Q& u) const override { return new SimpleGaugeState<P, Q>(this->gbc, u); }
};

// Links copied unchanged; the state holds a periodic condition of its own.
class PeriodicGaugeState : public HeldGaugeState<GaugeLinks, GaugeLinks> {
public:
  explicit PeriodicGaugeState(const GaugeLinks& u)
      : HeldGaugeState(Handle<GaugeBC<GaugeLinks, GaugeLinks>>(new PeriodicGaugeBC), u) {}
};

class CreatePeriodicGaugeState : public HeldCreateGaugeState<GaugeLinks, GaugeLinks> {
public:
  CreatePeriodicGaugeState() : HeldCreateGaugeState(Handle<GaugeBC<GaugeLinks, GaugeLinks>>(new PeriodicGaugeBC)) {}
  GaugeState<GaugeLinks, GaugeLinks>* operator()(const GaugeLinks& u) const override {
    return new PeriodicGaugeState(u);
  }
};

} // namespace Tamrik
