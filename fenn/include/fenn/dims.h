#pragma once
// The number of lattice dimensions, fixed for the whole system.

namespace Fenn {

inline constexpr int Nd = 4;

} // namespace Fenn
