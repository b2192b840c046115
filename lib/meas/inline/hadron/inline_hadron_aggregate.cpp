#include "meas/inline/hadron/inline_hadron_aggregate.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "meas/inline/hadron/inline_bar3ptfn_w.h"
#include "meas/inline/hadron/inline_building_blocks_w.h"
#include "meas/inline/hadron/inline_fermstate_w.h"
#include "meas/inline/hadron/inline_hadspec_w.h"
#include "meas/inline/hadron/inline_make_source_ferm_w.h"
#include "meas/inline/hadron/inline_make_source_w.h"
#include "meas/inline/hadron/inline_mesonspec_w.h"
#include "meas/inline/hadron/inline_mres_w.h"
#include "meas/inline/hadron/inline_noisy_building_blocks_w.h"
#include "meas/inline/hadron/inline_npr_vertex_w.h"
#include "meas/inline/hadron/inline_propagator_ferm_w.h"
#include "meas/inline/hadron/inline_propagator_w.h"
#include "meas/inline/hadron/inline_qpropadd_w.h"
#include "meas/inline/hadron/inline_qqqNucNuc_w.h"
#include "meas/inline/hadron/inline_qqq_w.h"
#include "meas/inline/hadron/inline_qpropharl_w.h"
#include "meas/inline/hadron/inline_seqprop_test_w.h"
#include "meas/inline/hadron/inline_seqsource_w.h"
#include "meas/inline/hadron/inline_sink_smear_w.h"
#include "meas/inline/hadron/inline_static_light_spec_w.h"
#include "meas/inline/hadron/inline_stoch_baryon_w.h"
#include "meas/inline/hadron/inline_stoch_meson_w.h"
#include "meas/inline/hadron/inline_stag_to_wils.h"

namespace Tamrik::InlineHadronAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  // Each registration runs whatever the earlier ones returned, in this
  // fixed order: the actions first, so that their factories are full
  // before any measurement that makes one.
  success = WilsonTypeFermActsEnv::registerAll() && success;
  success = InlineFermStateEnv::registerAll() && success;
  success = InlineMakeSourceEnv::registerAll() && success;
  success = InlinePropagatorEnv::registerAll() && success;
  success = InlineMakeSourceFermEnv::registerAll() && success;
  success = InlinePropagatorFermEnv::registerAll() && success;
  success = InlineHadSpecEnv::registerAll() && success;
  success = InlineMesonSpecEnv::registerAll() && success;
  success = InlineSinkSmearEnv::registerAll() && success;
  success = InlineQpropHarlEnv::registerAll() && success;
  success = InlineQpropAddEnv::registerAll() && success;
  success = InlineStaticLightSpecEnv::registerAll() && success;
  success = InlineQQQEnv::registerAll() && success;
  success = InlineQQbarEnv::registerAll() && success;
  success = InlineQQQNucNucEnv::registerAll() && success;
  success = InlineMresEnv::registerAll() && success;
  success = InlineStagToWilsEnv::registerAll() && success;
  success = InlineSeqSourceEnv::registerAll() && success;
  success = InlineSeqPropTestEnv::registerAll() && success;
  success = InlineBuildingBlocksEnv::registerAll() && success;
  success = InlineNoisyBuildingBlocksEnv::registerAll() && success;
  success = InlineBar3ptfnEnv::registerAll() && success;
  success = InlineNprVertexEnv::registerAll() && success;
  success = InlineStochMesonEnv::registerAll() && success;
  success = InlineStochBaryonEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineHadronAggregateEnv
