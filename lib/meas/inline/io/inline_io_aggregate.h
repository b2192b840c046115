#pragma once
// The registration of the named-object I/O measurements in the
// inline-measurement factory. Local; every node runs it alike.

namespace Tamrik::InlineIOAggregateEnv {

// Registers the eleven measurements (and their type maps) in a fixed order,
// each once; true when every insertion was new. A second call registers
// nothing and returns true.
bool registerAll();

} // namespace Tamrik::InlineIOAggregateEnv
