#pragma once
// Tamrik::InlineHadronAggregateEnv::registerAll: registers the Wilson-type
// hadron measurements with the inline-measurement factory, once; true when
// every key it registered was new. Local.

#include <string>
#include <vector>

namespace Tamrik::InlineHadronAggregateEnv {

bool registerAll();

// The measurement keys in the order registerAll registers them (the
// fermion actions go before all of them).
std::vector<std::string> keys();

} // namespace Tamrik::InlineHadronAggregateEnv
