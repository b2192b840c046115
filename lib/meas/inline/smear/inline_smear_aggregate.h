#pragma once
// Registration of the smearing inline measurements (LINK_SMEAR). Local.

namespace Tamrik::InlineSmearAggregateEnv {

// Registers each member once; true when every insertion was new.
bool registerAll();

} // namespace Tamrik::InlineSmearAggregateEnv
