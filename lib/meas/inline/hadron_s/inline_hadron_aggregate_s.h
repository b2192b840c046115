#pragma once
// Tamrik::InlineStaggeredHadronAggregateEnv::registerAll: every staggered
// inline measurement, each member called whatever the earlier results were;
// the AND of their results. Later calls return true. Local.

namespace Tamrik::InlineStaggeredHadronAggregateEnv {
bool registerAll();
}
