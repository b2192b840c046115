#pragma once
// Tamrik::singlePhase(t_srce, sink_mom, j_decay): the plane wave
// exp(+i 2 pi sum_k p_k (x_k - x0_k) / L_k) over the three directions k other
// than j_decay (sink_mom holds their components in ascending direction order,
// x0 = t_srce, four coordinates); exactly 1 when every component is zero.
// Local; a bad argument ends the job with a message naming it.

#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

Fenn::LatticeComplex singlePhase(const Fenn::multi1d<int>& t_srce, const Fenn::multi1d<int>& sink_mom, int j_decay);

} // namespace Tamrik
