/*
 * Smears links in steps and carries forces back through those steps. create keeps the links of
 * each level along with the final fat links; deriv hands a force to fatForceToThin, which walks
 * the kept levels downwards, and then multiplies by the level 0 links. The SLIC variant shares the
 * links but skips the walk. Two creators, registered by name, read a condition and the smearing
 * parameters and pass them to each new state.
 */
#include "actions/ferm/fermstates/stout_fermstate.h"

#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "fenn/dims.h"
#include "util/gauge/stout_utils.h"

namespace Tamrik {

namespace {
template <class P>
void requireNd(const P& F) {
  if (F.size() != Fenn::Nd) {
    throw std::string("F has wrong size");
  }
}

// The condition first, then the smearing, both from (xml, path).
template <template <class, class, class> class Creator>
CreateFermStateW* readCreator(Fenn::XMLReader& xml, const std::string& path) {
  const Handle<FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> fbc = WilsonTypeFermBCEnv::reader(xml, path);
  return new Creator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(fbc, StoutFermStateParams(xml, path));
}
} // namespace

template <class T, class P, class Q>
void StoutFermState<T, P, Q>::create(const Handle<FermBC<T, P, Q>>& fbc_, const StoutFermStateParams& p,
                                     const Q& u) {
  fbc = fbc_;
  params = p;
  requireStoutMemory(params.n_smear, Fenn::Nd);
  // Smearing commutes with a condition that only multiplies links, so that
  // one is applied once, at the end; one that sets links must hold at every
  // level the next step starts from.
  const bool every_level = fbc->setsLinks();
  // Level i holds the links after i steps, so n_smear = 2 keeps levels 0, 1 and 2. The force chain
  // later needs the links each step started from.
  smeared_links.resize(params.n_smear + 1);
  smeared_links[0] = u;
  if (every_level) {
    fbc->modify(smeared_links[0]);
  }
  for (int i = 1; i <= params.n_smear; ++i) {
    smeared_links[i].resize(Fenn::Nd);
    Stouting::smear_links(smeared_links[i - 1], smeared_links[i], params.smear_dirs, params.rho_matrix);
    if (every_level) {
      fbc->modify(smeared_links[i]);
    }
  }
  // A copy, so a condition applied to it below leaves the kept levels as the smearing saw them.
  // With n_smear = 0 it is a copy of level 0.
  fat_links = smeared_links[params.n_smear];
  if (!every_level) {
    fbc->modify(fat_links);
  }
  requireFiniteLinks(fat_links, params);
}

template <class T, class P, class Q>
void StoutFermState<T, P, Q>::deriv(P& F) const {
  requireNd(F);
  P F_tmp;
  fatForceToThin(F, F_tmp);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    F[mu] = smeared_links[0][mu] * F_tmp[mu];
  }
}

template <class T, class P, class Q>
void StoutFermState<T, P, Q>::fatForceToThin(const P& F_fat, P& F_thin) const {
  F_thin.resize(F_fat.size());
  for (int mu = 0; mu < F_fat.size(); ++mu) {
    F_thin[mu] = F_fat[mu];
  }
  // A factor the condition puts on the final links also multiplies the force with respect to them,
  // hence modify on a force.
  fbc->modify(F_thin);
  fbc->zero(F_thin);
  // For n_smear = 2 this uses level 1, then level 0; for n_smear = 0 the loop is skipped.
  for (int level = params.n_smear; level > 0; --level) {
    Stouting::deriv_recurse(F_thin, params.smear_dirs, params.rho_matrix, smeared_links[level - 1]);
    fbc->zero(F_thin);
  }
}

template <class T, class P, class Q>
void SLICFermState<T, P, Q>::deriv(P& F) const {
  requireNd(F);
  const P F_tmp(F);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    F[mu] = this->smeared_links[0][mu] * F_tmp[mu];
  }
}

// The member templates are defined in this file and the header declares these instances extern, so
// another set of types needs its own line here.
template class StoutFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class SLICFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

namespace CreateStoutFermStateEnv {
namespace {
bool registered = false;
}
const std::string name = "STOUT_FERM_STATE";

CreateFermStateW* createFerm(Fenn::XMLReader& xml, const std::string& path) {
  return readCreator<CreateStoutFermState>(xml, path);
}

bool registerAll() { return registerOnce(registered, TheCreateFermStateFactory::Instance(), name, createFerm); }
} // namespace CreateStoutFermStateEnv

namespace CreateSLICFermStateEnv {
namespace {
bool registered = false;
}
const std::string name = "SLIC_FERM_STATE";

CreateFermStateW* createFerm(Fenn::XMLReader& xml, const std::string& path) {
  return readCreator<CreateSLICFermState>(xml, path);
}

bool registerAll() { return registerOnce(registered, TheCreateFermStateFactory::Instance(), name, createFerm); }
} // namespace CreateSLICFermStateEnv

} // namespace Tamrik
