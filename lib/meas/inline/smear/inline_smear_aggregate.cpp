/*
 * Hands the LINK_SMEAR registration to the shared aggregate helper, with a file-local flag kept
 * from call to call.
 */
#include "meas/inline/smear/inline_smear_aggregate.h"

#include "meas/inline/smear/inline_link_smear.h"
#include "meas/smear/smear_registration.h"

namespace Tamrik::InlineSmearAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  return SmearRegistration::registerAggregate(registered, {InlineLinkSmearEnv::registerAll});
}

} // namespace Tamrik::InlineSmearAggregateEnv
