#include "meas/smear/quark_displacement_aggregate.h"

#include "meas/smear/deriv_quark_displacement_w.h"
#include "meas/smear/simple_quark_displacement.h"
#include "meas/smear/smear_groups.h"
#include "meas/smear/stag_displacement.h"

namespace Tamrik::QuarkDisplacementEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = NoQuarkDisplacementEnv::registerAll() && success;
  success = SimpleQuarkDisplacementEnv::registerAll() && success;
  success = DerivQuarkDisplacementEnv::registerAll() && success;
  success = GammaDisplacementEnv::registerAll() && success;
  success = StaggeredDerivQuarkDisplacementEnv::registerAll() && success;
  success = StaggeredQuarkFlavorOpEnv::registerAll() && success;
  registered = true;
  return success;
}

GroupXML_t nullXMLGroup() {
  return SmearGroups::nullGroup(NoQuarkDisplacementEnv::Params(), "Displacement", NoQuarkDisplacementEnv::name);
}

} // namespace Tamrik::QuarkDisplacementEnv
