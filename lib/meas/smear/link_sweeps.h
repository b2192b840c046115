#pragma once
// Sweeps of a link smearing over the four directions (internal to the link
// smearings and the fuzzed loops): each sweep builds every new direction
// from the links of the previous sweep, so no direction sees links already
// smeared in the same sweep.
//
// smearSweeps(u, sweeps, smeared, step) replaces u by `sweeps` sweeps of
// step(current, next[mu], mu) over the directions with smeared(mu); the
// other directions are copied. sweeps <= 0 leaves u as it is.
//
// Collective as the step is.

#include <functional>

#include "fenn/lattice.h"

namespace Tamrik::LinkSweeps {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

void smearSweeps(Gauge& u, int sweeps, const std::function<bool(int)>& smeared,
                 const std::function<void(const Gauge&, Fenn::LatticeColorMatrix&, int)>& step);

} // namespace Tamrik::LinkSweeps
