#include "meas/smear/quark_smearing_aggregate.h"

#include "meas/smear/gaus_quark_smearing.h"
#include "meas/smear/no_quark_smearing.h"
#include "meas/smear/smear_groups.h"

namespace Tamrik::QuarkSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = NoQuarkSmearingEnv::registerAll() && success;
  success = GausQuarkSmearingEnv::registerAll() && success;
  registered = true;
  return success;
}

GroupXML_t nullXMLGroup() {
  return SmearGroups::nullGroup(NoQuarkSmearingEnv::Params(), "SmearingParam", NoQuarkSmearingEnv::name);
}

} // namespace Tamrik::QuarkSmearingEnv
