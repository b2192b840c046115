#pragma once
// Numerical constants shared by the whole program.

namespace Tamrik {

// The double nearest 2 pi.
inline constexpr double twopi = 6.283185307179586;
// A small tolerance for comparisons of reals.
inline constexpr double fuzz = 1e-10;

} // namespace Tamrik
