#pragma once
// The field state of the improved staggered action: the thin links (with the
// fermion boundary condition and the staggered phases), the fat and the
// triple links built from them once, and the fermion boundary condition.
// The state owns copies of all three arrays; later changes to the gauge
// field do not reach it. Immutable; every getter is local.

#include "actions/ferm/fermstates/ferm_createstate_aggregate_s.h"

namespace Tamrik {

class AsqtadConnectStateBase : public FermStateS {
public:
  virtual const GaugeLinks& getFatLinks() const = 0;
  virtual const GaugeLinks& getTripleLinks() const = 0;
};

class AsqtadConnectState : public AsqtadConnectStateBase {
public:
  AsqtadConnectState(const Handle<FermBCS>& fbc_, const GaugeLinks& links_, const GaugeLinks& fat_,
                     const GaugeLinks& triple_)
      : fbc(fbc_), links(links_), fatLinks(fat_), tripleLinks(triple_) {}

  const GaugeLinks& getLinks() const override { return links; }
  const BoundCond<GaugeLinks, GaugeLinks>& getBC() const override { return *fbc; }
  Handle<FermBCS> getFermBC() const override { return fbc; }
  const GaugeLinks& getFatLinks() const override { return fatLinks; }
  const GaugeLinks& getTripleLinks() const override { return tripleLinks; }

private:
  Handle<FermBCS> fbc;
  GaugeLinks links;
  GaugeLinks fatLinks;
  GaugeLinks tripleLinks;
};

} // namespace Tamrik
