/*
 * Builds every level of smeared links when a state is constructed and walks back down through them
 * in deriv. Level 0 is the raw field with the gauge condition applied, and level i is smeared from
 * level i - 1.
 */
#include "actions/gauge/gaugestates/stout_gauge_state.h"

#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/console.h"
#include "fenn/dims.h"
#include "util/gauge/stout_utils.h"

namespace Tamrik {

StoutGaugeState::StoutGaugeState(const Handle<GaugeBC<GaugeLinks, GaugeLinks>>& gbc_, const StoutFermStateParams& p,
                                 const GaugeLinks& u)
    : gbc(gbc_), params(p) {
  requireStoutMemory(params.n_smear, 0);
  // n_smear = 2 gives levels 0, 1 and 2; n_smear = 0 gives level 0 alone, which getLinks then
  // returns unsmeared.
  smeared_links.resize(params.n_smear + 1);
  smeared_links[0] = u;
  gbc->modify(smeared_links[0]);
  for (int i = 1; i <= params.n_smear; ++i) {
    smeared_links[i].resize(Fenn::Nd);
    Stouting::smear_links(smeared_links[i - 1], smeared_links[i], params.smear_dirs, params.rho_matrix);
    // Only a condition that holds links fixed is applied again. SimpleGaugeBC reports false here:
    // it multiplies links by a factor, and repeating it would multiply that factor in once more
    // per level.
    if (gbc->nontrivialP()) {
      gbc->modify(smeared_links[i]);
    }
  }
  requireFiniteLinks(smeared_links[params.n_smear], params);
}

void StoutGaugeState::deriv(GaugeLinks& F) const {
  FennIO::cout << "WARNING: StoutGaugeState::deriv() is never called in current scheme of things -- the gauge "
                  "monomial doesn't know about it"
               << std::endl;
  if (F.size() != Fenn::Nd) {
    throw std::string("F has wrong size");
  }
  GaugeLinks F_tmp(F);
  for (int level = params.n_smear; level > 0; --level) {
    FennIO::cout << "Recursing level " << level << " to level " << level - 1 << std::endl;
    // The step up to a level started from the links below it, so its derivative needs those:
    // n_smear = 2 uses smeared_links[1], then smeared_links[0].
    Stouting::deriv_recurse(F_tmp, params.smear_dirs, params.rho_matrix, smeared_links[level - 1]);
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    F[mu] = smeared_links[0][mu] * F_tmp[mu];
  }
}

namespace CreateStoutGaugeStateEnv {
namespace {
bool registered = false;
}
const std::string name = "STOUT_GAUGE_STATE";

CreateGaugeState<GaugeLinks, GaugeLinks>* createCreator(Fenn::XMLReader& xml, const std::string& path) {
  const Handle<GaugeBC<GaugeLinks, GaugeLinks>> gbc = GaugeTypeGaugeBCEnv::reader(xml, path);
  return new CreateStoutGaugeState(gbc, StoutFermStateParams(xml, path));
}

bool registerAll() {
  return registerOnce(registered, TheCreateGaugeStateFactory::Instance(), name, createCreator);
}
} // namespace CreateStoutGaugeStateEnv

} // namespace Tamrik
