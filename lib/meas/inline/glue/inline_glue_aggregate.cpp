#include "meas/inline/glue/inline_glue_aggregate.h"

#include "meas/inline/glue/inline_fuzwilp.h"
#include "meas/inline/glue/inline_plaquette.h"
#include "meas/inline/glue/inline_polylp.h"

namespace Tamrik::InlineGlueAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = InlinePlaquetteEnv::registerAll() && success;
  success = InlinePolyakovLoopEnv::registerAll() && success;
  success = InlineFuzzedWilsonLoopEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineGlueAggregateEnv
