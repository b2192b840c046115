#pragma once
// Conjugate gradients on the normal equations A^dag A psi = chi, for any
// operator A (applied, then its adjoint; A^dag A is never formed). A caller
// that wants A psi = b passes chi = A^dag b.
//
//   InvCG2(A, chi, psi, RsdCG, MaxCG)
//
// psi enters as the initial guess and leaves as the solution; only the sites
// of A.subset() are read or written. The target is norm2(r) <= RsdCG^2
// norm2(chi) for the recursively updated residual r, tested before the first
// iteration and after every update of r.
//
// The result: n_count the iterations made; converged whether the target was
// met; resid the norm |chi - A^dag A psi| (not divided by |chi|), computed
// from psi after a solve that iterated (met or missed: a missed target,
// MaxCG reached or a breakdown, reports converged false with the count and
// this true residual, and the caller decides), or the initial residual when
// the guess already met the target. Nothing is fatal here.
//
// Prints "InvCG2: starting", "InvCG: k = ..." on convergence, a warning on
// the error stream when the target was missed, and the flop report
// "invcg2": per-site counts (2 flops per word of a site for a norm or an
// a x + y update, 1 for a difference) times the sites of A.subset(), and
// A.nFlops() times those sites once per application.
//
// Collective: every node calls it alike; every scalar is a global sum, so
// every node takes the same branches and returns the same result.
// Instantiated for LatticeFermion and LatticeStaggeredFermion.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop.h"

namespace Tamrik {

template <class T>
SystemSolverResults_t InvCG2(const LinearOperator<T>& A, const T& chi, T& psi,
                             const Fenn::Real& RsdCG, int MaxCG);

// The implementation, for an operator class with LinearOperator's
// application, subset() and nFlops(); compiled for Op = LinearOperator<T>.
template <class T, class Op>
SystemSolverResults_t InvCG2_a(const Op& A, const T& chi, T& psi, const Fenn::Real& RsdCG,
                               int MaxCG);

} // namespace Tamrik
