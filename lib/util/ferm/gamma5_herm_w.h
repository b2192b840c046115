#pragma once
// Tamrik::gamma5Herm(q) = Gamma(15) adj(q) Gamma(15), site by site: the
// backward propagator of a forward one. Local (a site expression).

#include "fenn/lattice.h"

namespace Tamrik {

Fenn::LatticePropagator gamma5Herm(const Fenn::LatticePropagator& q);

} // namespace Tamrik
