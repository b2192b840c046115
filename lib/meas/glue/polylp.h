#pragma once
// Polyakov loops: the trace of the ordered product of the links along a line
// that wraps once around the lattice in one direction, averaged over all
// sites and divided by the number of colours. Collective (shifts and a
// global sum).

#include "fenn/lattice.h"

namespace Tamrik {

void polylp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Complex& poly_loop, int mu);
// All four directions, entry mu for direction mu.
void polylp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
            Fenn::multi1d<Fenn::Complex>& poly_loop);

} // namespace Tamrik
