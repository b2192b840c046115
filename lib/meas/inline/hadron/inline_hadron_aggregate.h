#pragma once
// Tamrik::InlineHadronAggregateEnv::registerAll: registers the Wilson-type
// hadron measurements with the inline-measurement factory, once; true when
// every key it registered was new. Local.

namespace Tamrik::InlineHadronAggregateEnv {

bool registerAll();

} // namespace Tamrik::InlineHadronAggregateEnv
