/*
 * Gathers the gluonic measurements' own registrations behind one call that does its work once and
 * reports on that first run whether all of them succeeded.
 */
#include "meas/inline/glue/inline_glue_aggregate.h"

#include "meas/inline/glue/inline_fuzwilp.h"
#include "meas/inline/glue/inline_gauge_state.h"
#include "meas/inline/glue/inline_plaquette.h"
#include "meas/inline/glue/inline_polylp.h"
#include "meas/inline/glue/inline_wilslp.h"

namespace Tamrik::InlineGlueAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  // The call stands left of && so that an earlier failure does not keep the later measurements
  // from being registered.
  success = InlinePlaquetteEnv::registerAll() && success;
  success = InlinePolyakovLoopEnv::registerAll() && success;
  success = InlineFuzzedWilsonLoopEnv::registerAll() && success;
  success = InlineWilsonLoopEnv::registerAll() && success;
  success = InlineGaugeStateEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineGlueAggregateEnv
