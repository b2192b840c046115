/*
 * Brings the hadron measurements and the fermion actions they rely on into their factories with a
 * single call. One table pairs each measurement's key with its registration function; registerAll
 * walks it to register and keys walks it to list, so the two cannot disagree on content or order.
 * A flag makes repeated calls return early. To add a measurement, add its header and one row.
 */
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

struct Member {
  // A pointer and not a copy, because the names are std::string objects defined in other source
  // files, whose construction order relative to this table is not fixed. Taking an address is fine
  // before the string exists; copying its text is not.
  const std::string* key;
  bool (*registerAll)();
};

// The measurements in registration order. MULTI_PROPAGATOR (after
// PROPAGATOR_FERM) joins when it is built.
const Member members[] = {
    {&InlineFermStateEnv::name, InlineFermStateEnv::registerAll},
    {&InlineMakeSourceEnv::name, InlineMakeSourceEnv::registerAll},
    {&InlinePropagatorEnv::name, InlinePropagatorEnv::registerAll},
    {&InlineMakeSourceFermEnv::name, InlineMakeSourceFermEnv::registerAll},
    {&InlinePropagatorFermEnv::name, InlinePropagatorFermEnv::registerAll},
    {&InlineSeqSourceEnv::name, InlineSeqSourceEnv::registerAll},
    {&InlineSeqPropTestEnv::name, InlineSeqPropTestEnv::registerAll},
    {&InlineHadSpecEnv::name, InlineHadSpecEnv::registerAll},
    {&InlineMesonSpecEnv::name, InlineMesonSpecEnv::registerAll},
    {&InlineStagToWilsEnv::name, InlineStagToWilsEnv::registerAll},
    {&InlineSinkSmearEnv::name, InlineSinkSmearEnv::registerAll},
    {&InlineQQQEnv::name, InlineQQQEnv::registerAll},
    {&InlineQQbarEnv::name, InlineQQbarEnv::registerAll},
    {&InlineBuildingBlocksEnv::name, InlineBuildingBlocksEnv::registerAll},
    {&InlineNoisyBuildingBlocksEnv::name, InlineNoisyBuildingBlocksEnv::registerAll},
    {&InlineBar3ptfnEnv::name, InlineBar3ptfnEnv::registerAll},
    {&InlineNprVertexEnv::name, InlineNprVertexEnv::registerAll},
    {&InlineMresEnv::name, InlineMresEnv::registerAll},
    {&InlineQpropHarlEnv::name, InlineQpropHarlEnv::registerAll},
    {&InlineQpropAddEnv::name, InlineQpropAddEnv::registerAll},
    {&InlineQQQNucNucEnv::name, InlineQQQNucNucEnv::registerAll},
    {&InlineStaticLightSpecEnv::name, InlineStaticLightSpecEnv::registerAll},
    {&InlineStochMesonEnv::name, InlineStochMesonEnv::registerAll},
    {&InlineStochBaryonEnv::name, InlineStochBaryonEnv::registerAll},
};

} // namespace

bool registerAll() {
  if (registered) {
    return true;
  }
  // Each registration runs whatever the earlier ones returned: the actions
  // first, so that their factories are full before any measurement that
  // makes one.
  bool success = WilsonTypeFermActsEnv::registerAll();
  for (const Member& m : members) {
    // The call stands to the left of &&, so it runs even when success is already false. With the
    // operands swapped, the first failure would skip all later registrations.
    success = m.registerAll() && success;
  }
  // Set whatever success holds, so the result of the individual registrations is reported by the
  // first call alone; later calls return true without touching the factories.
  registered = true;
  return success;
}

std::vector<std::string> keys() {
  std::vector<std::string> r;
  for (const Member& m : members) {
    // The names are read here, at call time, so this belongs after static initialisation. The
    // fermion actions have no row in the table and do not appear in the result.
    r.push_back(*m.key);
  }
  return r;
}

} // namespace Tamrik::InlineHadronAggregateEnv
