#pragma once
// One relaxation step of the gauge fixing: on one checkerboard, every site's
// gauge transformation g(x) is multiplied from the left by the rotation in
// one SU(2) subgroup that maximises Re Tr[v w(x)], where w(x) sums, over the
// fixed directions (all but j_decay; all four when j_decay is not a
// direction), the transformed link leaving x and the adjoint of the one
// arriving at x. Sites of one checkerboard share no link, so they are
// updated at once. With over-relaxation the rotation angle is multiplied by
// orpara.
//
// Collective: every call shifts fields of both checkerboards.

#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

// su2_index 0..2 (the colour pairs (0, 1), (1, 2), (0, 2)); cb 0 even, 1
// odd. Only g on checkerboard cb changes; u is read only.
void grelax(Fenn::LatticeColorMatrix& g, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
            int j_decay, int su2_index, int cb, bool ordo, const Fenn::Real& orpara);

} // namespace Tamrik
