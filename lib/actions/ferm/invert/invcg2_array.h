#pragma once
// Conjugate gradients on the normal equations of a five-dimensional
// operator, M^dag M psi = chi, on fields of N5 = psi.size() slices (chi
// must have at least as many), on M.subset(): psi enters as the initial
// guess and leaves as the solution.
//
// The kernel is InvCG2_a of invcg2.h run on the slices (flop report
// "invcg2_array"): the same iterations, results and missed-target report
// as the four-dimensional InvCG2. Collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop_array.h"

namespace Tamrik {

template <class T>
SystemSolverResults_t InvCG2(const LinearOperatorArray<T>& M, const Fenn::multi1d<T>& chi,
                             Fenn::multi1d<T>& psi, const Fenn::Real& RsdCG, int MaxCG);

extern template SystemSolverResults_t InvCG2(const LinearOperatorArray<Fenn::LatticeFermion>&,
                                             const Fenn::multi1d<Fenn::LatticeFermion>&,
                                             Fenn::multi1d<Fenn::LatticeFermion>&,
                                             const Fenn::Real&, int);

} // namespace Tamrik
