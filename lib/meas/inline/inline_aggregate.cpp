/*
 * Gathers the registration of eight measurement families behind one registerAll call, which runs
 * each family's own registerAll in turn and combines their results into one success value.
 */
#include "meas/inline/inline_aggregate.h"

#include "meas/inline/eig/inline_eig_aggregate.h"
#include "meas/inline/gfix/inline_gfix_aggregate.h"
#include "meas/inline/glue/inline_glue_aggregate.h"
#include "meas/inline/hadron/inline_hadron_aggregate.h"
#include "meas/inline/hadron_s/inline_hadron_aggregate_s.h"
#include "meas/inline/io/inline_io_aggregate.h"
#include "meas/inline/schrfun/inline_schrfun_aggregate_w.h"
#include "meas/inline/smear/inline_smear_aggregate.h"

namespace Tamrik::InlineAggregateEnv {

namespace {
// Shared by all calls in the process; it has no lock.
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  // The families in their fixed order; each is called whatever the earlier
  // results were.
  success = InlineGlueAggregateEnv::registerAll() && success;
  // The call stands to the left of &&, so short-circuiting cannot skip a family after an earlier
  // one has returned false.
  success = InlineHadronAggregateEnv::registerAll() && success;
  success = InlineSmearAggregateEnv::registerAll() && success;
  success = InlineGFixAggregateEnv::registerAll() && success;
  success = InlineIOAggregateEnv::registerAll() && success;
  success = InlineEigAggregateEnv::registerAll() && success;
  success = InlineSchrFunAggregateEnv::registerAll() && success;
  success = InlineStaggeredHadronAggregateEnv::registerAll() && success;
  // Set once all the families have been called, so a repeat call returns early and does not
  // register them again.
  registered = true;
  return success;
}

} // namespace Tamrik::InlineAggregateEnv
