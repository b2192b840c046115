/*
 * Puts the registration of the staggered side into one list and runs it behind one file-local
 * flag. Solvers, boundary conditions and state creators stand before the two actions, because
 * making the Klein-Gordon action from XML starts by reading a state creator.
 */
#include "actions/ferm/fermacts/fermacts_aggregate_s.h"

#include "actions/ferm/fermacts/asqtad_fermact_s.h"
#include "actions/ferm/fermacts/klein_gordon_fermact_s.h"
#include "actions/ferm/fermbcs/fermbcs_s.h"
#include "actions/ferm/fermstates/ferm_createstate_aggregate_s.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "init/objfactory.h"

namespace Tamrik::StaggeredTypeFermActsEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  // The three solver entries also stand in the four-dimensional Wilson-type list, so they must
  // accept a second call when a program registers both sides.
  return registerAllOf(registered, {
                                       LinOpSysSolverEnv::registerAll,
                                       MdagMSysSolverEnv::registerAll,
                                       MdagMMultiSysSolverEnv::registerAll,
                                       StaggeredTypeFermBCEnv::registerAll,
                                       StaggeredCreateFermStateEnv::registerAll,
                                       AsqtadFermActEnv::registerAll,
                                       KleinGordonFermActEnv::registerAll,
                                   });
}

} // namespace Tamrik::StaggeredTypeFermActsEnv
