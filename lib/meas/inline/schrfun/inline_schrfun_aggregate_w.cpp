/*
 * Registers the Wilson-type actions and then the measurement that builds them, behind a flag set
 * on the first call.
 */
#include "meas/inline/schrfun/inline_schrfun_aggregate_w.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "meas/inline/schrfun/inline_sfpcac_w.h"

namespace Tamrik::InlineSchrFunAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = WilsonTypeFermActsEnv::registerAll();
  // The call stands left of && so that it runs even if the actions reported failure.
  success = InlineSFpcacEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineSchrFunAggregateEnv
