/*
 * Implements the two Wilson actions through one class template and registers each under its own
 * key. A creator reads the field-state description and the parameters from the same XML group and
 * hands both to the action, which later binds its mass and anisotropy to whatever state it is
 * given.
 */
#include "actions/ferm/fermacts/wilson_fermact_w.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"

#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/linop/lgherm.h"

namespace Tamrik {

// Returning the concrete Op narrows the base's return type, so a caller holding the concrete
// action needs no cast.
template <class Base, class Op> const Op* WilsonFermActOf<Base, Op>::linOp(State state) const {
  return new Op(state, actionParams.Mass, actionParams.anisoParam);
}

template <class Base, class Op>
const LinearOperator<Fenn::LatticeFermion>*
WilsonFermActOf<Base, Op>::hermitianLinOp(State state) const {
  return new lgherm<Fenn::LatticeFermion>(linOp(state));
}

// The member bodies are visible only in this source file, so another pairing of base and operator
// needs its own instantiation here, with the matching extern declaration in the header.
template class WilsonFermActOf<
    EvenOddPrecConstDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecWilsonLinOp>;
template class WilsonFermActOf<
    UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>, UnprecWilsonLinOp>;

namespace {

// The state description first, so that its errors come before the
// parameters' ones.
template <class Action> Action* makeAction(Fenn::XMLReader& xml, const std::string& path) {
  Handle<CreateWilsonFermState> cfs = CreateFermStateEnv::reader(xml, path);
  const WilsonFermActParams p(xml, path);
  return new Action(cfs, p);
}

} // namespace

namespace EvenOddPrecWilsonFermActEnv {
const std::string name = "WILSON";
namespace {
// Each action's namespace has its own flag, so registering one does not mark the other as done.
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<EvenOddPrecWilsonFermAct>(xml, path);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace EvenOddPrecWilsonFermActEnv

namespace UnprecWilsonFermActEnv {
const std::string name = "UNPRECONDITIONED_WILSON";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<UnprecWilsonFermAct>(xml, path);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace UnprecWilsonFermActEnv

} // namespace Tamrik
