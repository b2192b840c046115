/*
 * Creates and registers three clover-type actions that share one class template and one creation
 * helper. A registered creation function reads the state group and the parameters from the same
 * XML path and passes both to the action, which later builds its operators from them. The three
 * environments differ in the action type and the registered name, and the SLIC one also registers
 * the fermion states.
 */
#include "actions/ferm/fermacts/clover_fermact_w.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/linop/lgherm.h"

namespace Tamrik {

template <class Base, class Op, class Params>
const LinearOperator<Fenn::LatticeFermion>*
ParamFermActOf<Base, Op, Params>::hermitianLinOp(State state) const {
  // linOp makes a new operator on each call, so the gamma_5 wrapper gets one of its own and shares
  // none with other callers.
  return new lgherm<Fenn::LatticeFermion>(linOp(state));
}

// hermitianLinOp is defined in this source file alone, so a further combination of base, operator
// and parameters needs its own instantiation here or it fails to link.
template class ParamFermActOf<
    EvenOddPrecLogDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecCloverLinOp, CloverFermActParams>;
template class ParamFermActOf<
    EvenOddPrecLogDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecSLICLinOp, CloverFermActParams>;
template class ParamFermActOf<
    UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>, UnprecCloverLinOp,
    CloverFermActParams>;

namespace {
// Works for an Action that can be constructed from a state creator and a CloverFermActParams; the
// new object is returned as a raw pointer for the caller to own.
template <class Action> Action* makeAction(Fenn::XMLReader& xml, const std::string& path) {
  Handle<CreateWilsonFermState> cfs = CreateFermStateEnv::reader(xml, path);
  const CloverFermActParams p(xml, path);
  return new Action(cfs, p);
}
} // namespace

namespace EvenOddPrecCloverFermActEnv {
const std::string name = "CLOVER";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<EvenOddPrecCloverFermAct>(xml, path);
}
// Makes the same object as createFermAct4D, returned through the more general base pointer that
// the second factory deals in.
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace EvenOddPrecCloverFermActEnv

namespace UnprecCloverFermActEnv {
const std::string name = "UNPRECONDITIONED_CLOVER";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<UnprecCloverFermAct>(xml, path);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace UnprecCloverFermActEnv

namespace EvenOddPrecSLICFermActEnv {
const std::string name = "SLIC";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<EvenOddPrecSLICFermAct>(xml, path);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  // Once the flag is set, a repeated call skips the state registration as well.
  if (registered) {
    return true;
  }
  // Stored first so that the states are registered before the action. The action is then
  // registered even if states is false, and the result is true only when both succeeded.
  const bool states = CreateFermStateEnv::registerAll();
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct) && states;
}
} // namespace EvenOddPrecSLICFermActEnv

} // namespace Tamrik
