#pragma once
// The registration of every inline measurement of the program in the
// inline-measurement factory. Local; every node runs it alike.

namespace Tamrik::InlineAggregateEnv {

// Calls every measurement family's registration (each runs once); true when
// every insertion was new. A second call registers nothing and returns true.
bool registerAll();

} // namespace Tamrik::InlineAggregateEnv
