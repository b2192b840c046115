#pragma once
// Registration of the gauge-fixing inline measurements (COULOMB_GAUGEFIX).
// Local.

namespace Tamrik::InlineGFixAggregateEnv {

// Registers each member once; true when every insertion was new.
bool registerAll();

} // namespace Tamrik::InlineGFixAggregateEnv
