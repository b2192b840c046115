/*
 * Registers the two quark smearings through one guarded call and supplies the default group naming
 * the do-nothing one.
 */
#include "meas/smear/quark_smearing_aggregate.h"

#include "meas/smear/gaus_quark_smearing.h"
#include "meas/smear/no_quark_smearing.h"
#include "meas/smear/smear_groups.h"
#include "meas/smear/smear_registration.h"

namespace Tamrik::QuarkSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  return SmearRegistration::registerAggregate(
      registered, {NoQuarkSmearingEnv::registerAll, GausQuarkSmearingEnv::registerAll});
}

// The element name must stay SmearingParam, since users open their reader at that path.
GroupXML_t nullXMLGroup() {
  return SmearGroups::nullGroup(NoQuarkSmearingEnv::Params(), "SmearingParam",
                                NoQuarkSmearingEnv::name);
}

} // namespace Tamrik::QuarkSmearingEnv
