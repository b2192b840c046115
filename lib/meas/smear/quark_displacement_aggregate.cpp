/*
 * Gathers the registration functions of the plain, derivative, gamma and staggered displacements
 * into one guarded call, and builds the group used when no displacement is asked for.
 */
#include "meas/smear/quark_displacement_aggregate.h"

#include "meas/smear/deriv_quark_displacement_w.h"
#include "meas/smear/simple_quark_displacement.h"
#include "meas/smear/smear_groups.h"
#include "meas/smear/smear_registration.h"
#include "meas/smear/stag_displacement.h"

namespace Tamrik::QuarkDisplacementEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  return SmearRegistration::registerAggregate(
      registered,
      {NoQuarkDisplacementEnv::registerAll, SimpleQuarkDisplacementEnv::registerAll,
       DerivQuarkDisplacementEnv::registerAll, GammaDisplacementEnv::registerAll,
       StaggeredDerivQuarkDisplacementEnv::registerAll, StaggeredQuarkFlavorOpEnv::registerAll});
}

// The element name must stay Displacement, since users open their reader at that path, and the id
// must be the key NONE is registered under.
GroupXML_t nullXMLGroup() {
  return SmearGroups::nullGroup(NoQuarkDisplacementEnv::Params(), "Displacement",
                                NoQuarkDisplacementEnv::name);
}

} // namespace Tamrik::QuarkDisplacementEnv
