/*
 * Gathers the registration functions of the five staggered measurements into one call, which hands
 * them to registerAllOf together with a flag private to this file.
 */
#include "meas/inline/hadron_s/inline_hadron_aggregate_s.h"

#include "init/objfactory.h"
#include "meas/inline/hadron_s/inline_apply_fermstate_s.h"
#include "meas/inline/hadron_s/inline_make_source_s.h"
#include "meas/inline/hadron_s/inline_propagator_s.h"
#include "meas/inline/hadron_s/inline_sink_smear_s.h"
#include "meas/inline/hadron_s/inline_spectrum_s.h"

namespace Tamrik::InlineStaggeredHadronAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  // The functions are passed, not called, here. A new staggered measurement must be added to this
  // list to be registered through this call.
  return registerAllOf(registered, {
                                       InlineStaggeredSpectrumEnv::registerAll,
                                       InlineStaggeredMakeSourceEnv::registerAll,
                                       InlineStaggeredPropagatorEnv::registerAll,
                                       InlineStaggeredSinkSmearEnv::registerAll,
                                       InlineStaggeredFermStateEnv::registerAll,
                                   });
}

} // namespace Tamrik::InlineStaggeredHadronAggregateEnv
