/*
 * Turns thin gauge links into the state of the improved staggered action and builds the operators
 * that act on that state. The links pass through the boundary condition, then the staggered
 * phases, then the fat and triple products, and each stage relies on the one before. The
 * environment functions create the action from XML and register it under its name.
 */
#include "actions/ferm/fermacts/asqtad_fermact_s.h"

#include "actions/ferm/fermstates/asqtad_state_s.h"
#include "actions/ferm/linop/fat7_links_s.h"
#include "actions/ferm/linop/naik_term_s.h"
#include "fenn/init.h"
#include "util/gauge/stag_phases_s.h"

namespace Tamrik {

FermStateS* AsqtadFermAct::createState(const GaugeLinks& u) const {
  // A separate copy, because modify changes its argument in place and u belongs to the caller.
  GaugeLinks w(u.size());
  for (int mu = 0; mu < u.size(); ++mu) {
    w[mu] = u[mu];
  }
  // The condition once, on the thin links: the fat and triple links inherit
  // it through their products.
  getFermBC().modify(w);
  // Flips the sign of a link wherever its phase is not 1. This has to come before the fat and
  // triple links, which pick up the phases from w.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    w[mu] = Fenn::where(StagPhases::alpha(mu) == 1, w[mu], -w[mu]);
  }
  GaugeLinks fat(Fenn::Nd), triple(Fenn::Nd);
  Fat7_Links(w, fat, param.u0);
  Triple_Links(w, triple, param.u0);
  return new AsqtadConnectState(getCreateState().getFermBC(), w, fat, triple);
}

const AsqtadLinOp* AsqtadFermAct::linOp(State state) const {
  // The operator needs the fat and triple links, so the general state is cast to the kind that
  // carries them.
  return new AsqtadLinOp(state.cast<AsqtadConnectStateBase>(), param.Mass);
}

const AsqtadMdagM* AsqtadFermAct::lMdagM(State state) const {
  return new AsqtadMdagM(state.cast<AsqtadConnectStateBase>(), param.Mass);
}

namespace AsqtadFermActEnv {
namespace {
bool registered = false;
}
const std::string name = "ASQTAD";

StaggeredTypeFermActS* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  Handle<CreateFermStateS> cfs = StaggeredCreateFermStateEnv::reader(xml, path);
  const AsqtadFermActParams p(xml, path);
  return new AsqtadFermAct(cfs, p);
}

FermionActionS* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}

bool registerAll() {
  return registerStaggeredFermAct(registered, name, createFermAct, createFermAct4D);
}
} // namespace AsqtadFermActEnv

} // namespace Tamrik
