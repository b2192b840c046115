#pragma once
// Coulomb and Landau gauge fixing by relaxation. The functional, the summed
// Re Tr[g(x) U_mu(x) g(x + mu)^dag] over the fixed directions (all but
// j_decay for j_decay in 0..3: Coulomb gauge; all four otherwise: Landau
// gauge), is maximised by sweeps of grelax over both checkerboards and the
// three SU(2) subgroups, g being reunitarised after each sweep. The sweeps
// stop when the relative change of the functional is at most GFAccu or
// after GFMax sweeps. Each sweep prints a "COULGAUGE: iter= " line, the end
// a "COULGAUGE: end: " line on the primary node's console.
//
// Collective: shifts and global sums; every node calls it together with the
// same arguments and gets the same result.
//
// Returns whether the relative change reached GFAccu: a run stopped by
// GFMax is not converged. A functional or change that is not a finite number
// throws a std::string (the same on every node); u is then unchanged.

#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

// u becomes the gauge-fixed field g(x) U_mu(x) g(x + mu)^dag in all four
// directions, g the accumulated transformation and n_gf the number of
// sweeps made.
bool coulGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorMatrix& g, int& n_gf,
               int j_decay, const Fenn::Real& GFAccu, int GFMax, bool OrDo,
               const Fenn::Real& OrPara);

// The same without the transformation.
bool coulGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int& n_gf, int j_decay,
               const Fenn::Real& GFAccu, int GFMax, bool OrDo, const Fenn::Real& OrPara);

} // namespace Tamrik
