#pragma once
// stout_smear: one stout step of the links of direction mu,
//   out = exp(A) u[mu],  A = the traceless anti-hermitian part of
//   rho * C * adj(u[mu]),
// C the sum of the staples of mu in every direction nu != mu whose flag is
// set (the flag of mu itself is not read). The exponential is exact, so the
// result is in SU(3) without projection.
//
// Collective: the staples shift fields; no global sum. mu outside 0..3 or a
// flag array of other than four entries ends the job on every node alike.

#include "fenn/lattice.h"

namespace Tamrik {

void stout_smear(Fenn::LatticeColorMatrix& out, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                 int mu, const Fenn::Real& rho, Fenn::multi1d<bool> flags);

} // namespace Tamrik
