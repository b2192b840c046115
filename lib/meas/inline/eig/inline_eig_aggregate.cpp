/*
 * Calls three registration functions in turn and combines their results; each call stands left of
 * the && so that an earlier failure cannot skip it.
 */
#include "meas/inline/eig/inline_eig_aggregate.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "meas/inline/eig/inline_eigbnds.h"
#include "meas/inline/eig/inline_ritz_H_w.h"

namespace Tamrik::InlineEigAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = WilsonTypeFermActsEnv::registerAll() && success;
  success = InlineEigBndsMdagMEnv::registerAll() && success;
  success = InlineRitzEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineEigAggregateEnv
