#pragma once
// DwfFld: the chiral rotation between a five-dimensional fermion (N5 =
// psi.size() slices) and its wall form, over all sites:
//
//   PLUS   chi_s = P- psi_s + P+ psi_{s+1} (s < N5-1),
//          chi_{N5-1} = P- psi_{N5-1} + P+ psi_0
//   MINUS  chi_0 = P- psi_0 + P+ psi_{N5-1},
//          chi_s = P- psi_s + P+ psi_{s-1} (s > 0)
//
// P+- = (1 +- gamma_5)/2. The two directions are inverse (and adjoint) to
// each other; slice 0 of the MINUS result is the four-dimensional quark
// field of psi, and PLUS of a field held in slice 0 puts P- of it on slice 0
// and P+ of it on slice N5-1. chi is resized to N5 slices. Local.

#include "actions/ferm/linop/linearop.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

void DwfFld(Fenn::multi1d<Fenn::LatticeFermion>& chi, const Fenn::multi1d<Fenn::LatticeFermion>& psi,
            PlusMinus isign);

} // namespace Tamrik
