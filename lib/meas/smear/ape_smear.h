#pragma once
// APE_Smear: one APE step of the links of one direction. The link weighted
// by sm_fact plus its unweighted staples in every direction other than mu
// and j_decay (j_decay outside 0..3 excludes none), at blocking level
// `level` (level 0: nearest neighbours), projected back onto SU(3) by the
// iteration of sun_proj started from the unsmeared link.
//
// Collective: staples shift fields and the projection forms global sums, so
// every node calls it with the same arguments. mu outside 0..3 ends the job
// on every node alike.

#include "fenn/lattice.h"

namespace Tamrik {

void APE_Smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorMatrix& out,
               int mu, int level, const Fenn::Real& sm_fact, const Fenn::Real& BlkAccu, int BlkMax,
               int j_decay);

} // namespace Tamrik
