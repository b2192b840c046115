/*
 * The first call registers the gauge-fixing measurement and returns its result; later calls return
 * true without registering again.
 */
#include "meas/inline/gfix/inline_gfix_aggregate.h"

#include "meas/inline/gfix/inline_coulgauge.h"

namespace Tamrik::InlineGFixAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  const bool success = InlineCoulGaugeEnv::registerAll();
  registered = true;
  return success;
}

} // namespace Tamrik::InlineGFixAggregateEnv
