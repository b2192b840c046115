#pragma once
// Registration of the gluonic inline measurements (PLAQUETTE,
// POLYAKOV_LOOP, WILSLP, APPLY_GAUGE_STATE). Local.

namespace Tamrik::InlineGlueAggregateEnv {

// Registers each member once; true when every insertion was new.
bool registerAll();

} // namespace Tamrik::InlineGlueAggregateEnv
