#pragma once
// Tamrik::StoutGaugeState ("STOUT_GAUGE_STATE"): a gauge measurement's view
// of the links after n_smear stout steps. The gauge condition is applied to
// the raw links before smearing (and after each step when it holds links
// fixed), never after the last step. Every level is kept for deriv.
//
// Making a state and deriv are collective (the smearing shifts fields).

#include <string>

#include "actions/gauge/gaugestates/gauge_state.h"
#include "actions/gauge/gaugestates/stout_state_params.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

class StoutGaugeState : public GaugeState<GaugeLinks, GaugeLinks> {
public:
  StoutGaugeState(const Handle<GaugeBC<GaugeLinks, GaugeLinks>>& gbc_, const StoutFermStateParams& p,
                  const GaugeLinks& u);

  const GaugeLinks& getLinks() const override { return smeared_links[params.n_smear]; }
  // The force through every level back to the raw links, F[mu] = U0[mu] F[mu];
  // no boundary condition is applied. Nothing in the program calls it.
  void deriv(GaugeLinks& F) const override;
  const BoundCond<GaugeLinks, GaugeLinks>& getBC() const override { return *gbc; }

private:
  Handle<GaugeBC<GaugeLinks, GaugeLinks>> gbc;
  Fenn::multi1d<GaugeLinks> smeared_links;
  StoutFermStateParams params;
};

class CreateStoutGaugeState : public HeldCreateGaugeState<GaugeLinks, GaugeLinks> {
public:
  CreateStoutGaugeState(const Handle<GaugeBC<GaugeLinks, GaugeLinks>>& gbc_, const StoutFermStateParams& p)
      : HeldCreateGaugeState(gbc_), params(p) {}
  GaugeState<GaugeLinks, GaugeLinks>* operator()(const GaugeLinks& u) const override {
    return new StoutGaugeState(gbc, params, u);
  }

private:
  StoutFermStateParams params;
};

namespace CreateStoutGaugeStateEnv {
extern const std::string name;
// The gauge condition of GaugeTypeGaugeBCEnv::reader(xml, path), then the
// StoutFermStateParams at (xml, path).
CreateGaugeState<GaugeLinks, GaugeLinks>* createCreator(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace CreateStoutGaugeStateEnv

} // namespace Tamrik
