/*
 * Fills the link-smearing factory by handing its four members' registration functions to a shared
 * helper, and builds the group that stands for no smearing. The flag here guards the whole set,
 * apart from the NONE member's own.
 */
#include "meas/smear/link_smearing_aggregate.h"

#include "meas/smear/ape_link_smearing.h"
#include "meas/smear/hyp_link_smearing.h"
#include "meas/smear/no_link_smearing.h"
#include "meas/smear/smear_groups.h"
#include "meas/smear/smear_registration.h"
#include "meas/smear/stout_link_smearing.h"

namespace Tamrik::LinkSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  return SmearRegistration::registerAggregate(
      registered, {APELinkSmearingEnv::registerAll, HypLinkSmearingEnv::registerAll,
                   NoLinkSmearingEnv::registerAll, StoutLinkSmearingEnv::registerAll});
}

// The id must equal the key NONE is registered under, because users create the product from it.
GroupXML_t nullXMLGroup() {
  return SmearGroups::nullGroup(NoLinkSmearingEnv::Params(), "LinkSmearing",
                                NoLinkSmearingEnv::name);
}

} // namespace Tamrik::LinkSmearingEnv
