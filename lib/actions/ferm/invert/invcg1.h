#pragma once
// Conjugate gradients on A psi = chi for a hermitian, positive definite A.
//
//   InvCG1(A, chi, psi, RsdCG, MaxCG)
//
// psi enters as the initial guess and leaves as the solution, on the sites
// of A.subset() only. The target is norm2(r) <= RsdCG^2 norm2(chi) for the
// recursively updated residual r, tested before the first iteration and
// after every update of r.
//
// The result: n_count the iterations made; converged whether the target was
// met; resid |chi - A psi| recomputed from psi after a solve that iterated
// (met or missed), or the initial residual when the guess already met the
// target. A missed target (MaxCG reached, or <p, A p> not positive: A is not
// positive definite) prints a warning on the error stream and returns
// converged false; the caller decides. Nothing is fatal here.
//
// Collective, like InvCG2. Instantiated for LatticeFermion and
// LatticeStaggeredFermion.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop.h"

namespace Tamrik {

template <class T>
SystemSolverResults_t InvCG1(const LinearOperator<T>& A, const T& chi, T& psi,
                             const Fenn::Real& RsdCG, int MaxCG);

template <class T>
SystemSolverResults_t InvCG1_a(const LinearOperator<T>& A, const T& chi, T& psi,
                               const Fenn::Real& RsdCG, int MaxCG);

} // namespace Tamrik
