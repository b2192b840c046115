#include "meas/smear/link_smearing_aggregate.h"

#include "meas/smear/ape_link_smearing.h"
#include "meas/smear/hyp_link_smearing.h"
#include "meas/smear/no_link_smearing.h"
#include "meas/smear/smear_groups.h"
#include "meas/smear/stout_link_smearing.h"

namespace Tamrik::LinkSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = APELinkSmearingEnv::registerAll() && success;
  success = HypLinkSmearingEnv::registerAll() && success;
  success = NoLinkSmearingEnv::registerAll() && success;
  success = StoutLinkSmearingEnv::registerAll() && success;
  registered = true;
  return success;
}

GroupXML_t nullXMLGroup() {
  return SmearGroups::nullGroup(NoLinkSmearingEnv::Params(), "LinkSmearing", NoLinkSmearingEnv::name);
}

} // namespace Tamrik::LinkSmearingEnv
