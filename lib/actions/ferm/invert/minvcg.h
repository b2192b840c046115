#pragma once
// Multi-shift conjugate gradients: (A + sigma_s) psi_s = chi for every shift
// sigma_s at once, A hermitian positive definite, one Krylov space built on
// the smallest shift (one application of A per iteration for all shifts).
//
//   MInvCG on a LinearOperator (four-dimensional fields) and on a
//   LinearOperatorArray (size() fifth-dimension slices; chi must have
//   size() slices, else the job ends with "MinvCG: chi has N slices, the
//   operator N5").
//
// The iteration runs until every shift meets its own relative target
// RsdCG_s (a stricter target on a larger shift included) or MaxCG
// iterations are done; a shift is no longer updated once it meets its
// target. Afterwards each shift's true residual |(A + sigma_s) psi_s - chi|
// is recomputed and returned; converged is true only when every shift's
// recomputed relative residual meets its target, and otherwise each missed
// shift is named on the error stream. The caller decides what a failure
// means; nothing is reported as converged that is not.
//
// A source with |chi| < fuzz (1e-10) gives zero solutions, no iterations and
// converged true. Mismatched shift and target counts, and an empty shift
// list, end the job. Collective: every node calls with the same arguments
// and takes the same branches (all scalars come from global sums).

#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "fenn/multi.h"

namespace Tamrik {

struct MultiShiftResults_t {
  int n_count = 0;
  Fenn::multi1d<Fenn::Real> resid;    // |(A + sigma_s) psi_s - chi| per shift
  Fenn::multi1d<Fenn::Real> relResid; // the same over |chi|
  bool converged = false;
};

template <class T>
MultiShiftResults_t MInvCG(const LinearOperator<T>& A, const T& chi, Fenn::multi1d<T>& psi,
                           const Fenn::multi1d<Fenn::Real>& shifts,
                           const Fenn::multi1d<Fenn::Real>& RsdCG, int MaxCG, int& n_count);

template <class T>
MultiShiftResults_t MInvCG(const LinearOperatorArray<T>& A, const Fenn::multi1d<T>& chi,
                           Fenn::multi1d<Fenn::multi1d<T>>& psi,
                           const Fenn::multi1d<Fenn::Real>& shifts,
                           const Fenn::multi1d<Fenn::Real>& RsdCG, int MaxCG, int& n_count);

extern template MultiShiftResults_t
MInvCG(const LinearOperator<Fenn::LatticeFermion>&, const Fenn::LatticeFermion&,
       Fenn::multi1d<Fenn::LatticeFermion>&, const Fenn::multi1d<Fenn::Real>&,
       const Fenn::multi1d<Fenn::Real>&, int, int&);
extern template MultiShiftResults_t
MInvCG(const LinearOperatorArray<Fenn::LatticeFermion>&, const Fenn::multi1d<Fenn::LatticeFermion>&,
       Fenn::multi1d<Fenn::multi1d<Fenn::LatticeFermion>>&, const Fenn::multi1d<Fenn::Real>&,
       const Fenn::multi1d<Fenn::Real>&, int, int&);

} // namespace Tamrik
