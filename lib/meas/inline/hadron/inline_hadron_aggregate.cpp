#include "meas/inline/hadron/inline_hadron_aggregate.h"

#include "meas/inline/hadron/inline_hadspec_w.h"
#include "meas/inline/hadron/inline_mesonspec_w.h"
#include "meas/inline/hadron/inline_seqprop_test_w.h"
#include "meas/inline/hadron/inline_seqsource_w.h"
#include "meas/inline/hadron/inline_static_light_spec_w.h"

namespace Tamrik::InlineHadronAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  // Each registration runs whatever the earlier ones returned.
  success = InlineHadSpecEnv::registerAll() && success;
  success = InlineMesonSpecEnv::registerAll() && success;
  success = InlineStaticLightSpecEnv::registerAll() && success;
  success = InlineSeqSourceEnv::registerAll() && success;
  success = InlineSeqPropTestEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineHadronAggregateEnv
