/*
 * Collects the registration of the Wilson-type actions into a four-dimensional list, a
 * five-dimensional list and one that runs both. Control goes from a list into the registerAll of
 * an action, which can come back here through registerFermAct4D to reach the two factories. Each
 * list has its own flag and registerFermAct4D takes the flag of its caller, so one entry may be
 * reached by several paths.
 */
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"

#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/fermacts/clover_fermact_w.h"
#include "actions/ferm/fermacts/parwilson_fermact_w.h"
#include "actions/ferm/fermacts/hamberwu_fermact_w.h"
#include "actions/ferm/fermacts/polycheb_fermact_w.h"
#include "actions/ferm/fermacts/unprec_dwf_fermact_array_w.h"
#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "init/objfactory.h"

namespace Tamrik {

// Keeps no state of its own: the flag is the caller's, passed by reference, so one function serves
// many actions. Both creators go in under the same name, so one XML key finds the action through
// the general interface and through the Wilson-type one.
bool registerFermAct4D(bool& registered, const std::string& name, FermAct4DCreator create4D,
                       FermActCreator create) {
  if (registered) {
    return true;
  }
  bool ok = TheFermionActionFactory::Instance().registerObject(name, create);
  // The insertion stands to the left of && so that it runs even when the first one gave false.
  // With the operands swapped, a name already taken in the first factory would keep the action out
  // of the second.
  ok = TheWilsonTypeFermActFactory::Instance().registerObject(name, create4D) && ok;
  // Set even when ok is false: a first call that finds the name taken returns false, and a
  // repeated call returns true without trying again.
  registered = true;
  return ok;
}

namespace WilsonTypeFermActs4DEnv {
namespace {
bool registered = false;
}
bool registerAll() {
  return registerAllOf(registered, {
                                       LinOpSysSolverEnv::registerAll,
                                       MdagMSysSolverEnv::registerAll,
                                       MdagMMultiSysSolverEnv::registerAll,
                                       WilsonTypeFermBCEnv::registerAll,
                                       CreateFermStateEnv::registerAll,
                                       EvenOddPrecWilsonFermActEnv::registerAll,
                                       UnprecWilsonFermActEnv::registerAll,
                                       EvenOddPrecParWilsonFermActEnv::registerAll,
                                       UnprecParWilsonFermActEnv::registerAll,
                                       EvenOddPrecCloverFermActEnv::registerAll,
                                       UnprecCloverFermActEnv::registerAll,
                                       EvenOddPrecSLICFermActEnv::registerAll,
                                       UnprecHamberWuFermActEnv::registerAll,
                                       PolyChebFermActEnv::registerAll,
                                   });
}
} // namespace WilsonTypeFermActs4DEnv

namespace WilsonTypeFermActs5DEnv {
namespace {
bool registered = false;
}
bool registerAll() {
  // The boundary conditions and states are listed here as well as in the four-dimensional list, so
  // that either list can be used alone. The combined registration reaches them twice and relies on
  // their accepting that.
  return registerAllOf(registered, {
                                       LinOpSysSolverArrayEnv::registerAll,
                                       MdagMSysSolverArrayEnv::registerAll,
                                       MdagMMultiSysSolverArrayEnv::registerAll,
                                       WilsonTypeFermBCEnv::registerAll,
                                       CreateFermStateEnv::registerAll,
                                       UnprecDWFermActArrayEnv::registerAll,
                                   });
}
} // namespace WilsonTypeFermActs5DEnv

namespace WilsonTypeFermActsEnv {
namespace {
bool registered = false;
}
bool registerAll() {
  return registerAllOf(
      registered, {WilsonTypeFermActs4DEnv::registerAll, WilsonTypeFermActs5DEnv::registerAll});
}
} // namespace WilsonTypeFermActsEnv

} // namespace Tamrik
