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

// Links copied from u, then the shared condition's modify.
template <class P, class Q>
class SimpleGaugeState : public GaugeState<P, Q> {
public:
  SimpleGaugeState(Handle<GaugeBC<P, Q>> gbc_, const Q& u) : gbc(gbc_), links(u) { gbc->modify(links); }
  const Q& getLinks() const override { return links; }
  const BoundCond<P, Q>& getBC() const override { return *gbc; }

private:
  Handle<GaugeBC<P, Q>> gbc;
  Q links;
};

template <class P, class Q>
class CreateSimpleGaugeState : public CreateGaugeState<P, Q> {
public:
  explicit CreateSimpleGaugeState(Handle<GaugeBC<P, Q>> gbc_) : gbc(gbc_) {}
  GaugeState<P, Q>* operator()(const Q& u) const override { return new SimpleGaugeState<P, Q>(gbc, u); }
  const BoundCond<P, Q>& getBC() const override { return *gbc; }

private:
  Handle<GaugeBC<P, Q>> gbc;
};

// Links copied unchanged; the state holds a periodic condition of its own.
class PeriodicGaugeState : public GaugeState<GaugeLinks, GaugeLinks> {
public:
  explicit PeriodicGaugeState(const GaugeLinks& u) : gbc(new PeriodicGaugeBC), links(u) {}
  const GaugeLinks& getLinks() const override { return links; }
  const BoundCond<GaugeLinks, GaugeLinks>& getBC() const override { return *gbc; }

private:
  Handle<GaugeBC<GaugeLinks, GaugeLinks>> gbc;
  GaugeLinks links;
};

class CreatePeriodicGaugeState : public CreateGaugeState<GaugeLinks, GaugeLinks> {
public:
  CreatePeriodicGaugeState() : gbc(new PeriodicGaugeBC) {}
  GaugeState<GaugeLinks, GaugeLinks>* operator()(const GaugeLinks& u) const override {
    return new PeriodicGaugeState(u);
  }
  const BoundCond<GaugeLinks, GaugeLinks>& getBC() const override { return *gbc; }

private:
  Handle<GaugeBC<GaugeLinks, GaugeLinks>> gbc;
};

} // namespace Tamrik
