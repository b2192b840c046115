#pragma once
// Fixed-count conjugate gradients on A^dag A psi = chi, for timing an
// operator inside a realistic solve, and the two solvers that offer it:
//
//   InvCG2_timings(A, chi, psi, MaxCG)  exactly MaxCG iterations with the
//       operator applications, global sums and vector updates of InvCG2 (and
//       its flop count, reported as "invcg2_timings"), no convergence test.
//       The steps are CG's own, so the iterates stay bounded; a step whose
//       length cannot be formed (a vanishing or non-finite denominator) is
//       taken as 0, so nothing becomes inf or NaN. resid is the norm of the
//       recursively updated residual the last iteration computed, and
//       converged is always false: nothing here was tested against a target,
//       so a caller that needs a solution refuses the result.
//   LinOpSysSolverCGTiming<T>   "CG_INVERTER_TIMINGS" (LinOpSystemSolver):
//       numRestarts calls on M^dag chi
//   MdagMSysSolverCGTimings<T>  "CG_INVERTER_TIMING" (MdagMSystemSolver):
//       numRestarts calls on chi
//
// The solvers read SysSolverCGParams (RsdCG is read and not used). Everything
// is collective and made for LatticeFermion.

#include <string>

#include "actions/ferm/invert/cg_solver.h"
#include "fenn/xml.h"

namespace Tamrik {

SystemSolverResults_t InvCG2_timings(const LinearOperator<Fenn::LatticeFermion>& A,
                                     const Fenn::LatticeFermion& chi, Fenn::LatticeFermion& psi,
                                     int MaxCG);
SystemSolverResults_t InvCG2_timings_a(const LinearOperator<Fenn::LatticeFermion>& A,
                                       const Fenn::LatticeFermion& chi, Fenn::LatticeFermion& psi,
                                       int MaxCG);

// One InvCG2_timings call of the record's MaxCG iterations.
struct InvCG2TimingsCall {
  static SystemSolverResults_t run(const LinearOperator<Fenn::LatticeFermion>& A,
                                   const Fenn::LatticeFermion& chi, Fenn::LatticeFermion& psi,
                                   const SysSolverCGParams& p);
};

template <class T>
using LinOpSysSolverCGTiming = CGSolver<T, LinOpSystemSolver<T>, InvCG2TimingsCall, true>;
template <class T>
using MdagMSysSolverCGTimings = CGSolver<T, MdagMSystemSolver<T>, InvCG2TimingsCall, false>;

extern template class CGSolver<Fenn::LatticeFermion, LinOpSystemSolver<Fenn::LatticeFermion>,
                               InvCG2TimingsCall, true>;
extern template class CGSolver<Fenn::LatticeFermion, MdagMSystemSolver<Fenn::LatticeFermion>,
                               InvCG2TimingsCall, false>;

namespace LinOpSysSolverCGTimingEnv {
extern const std::string name;
LinOpSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace LinOpSysSolverCGTimingEnv

namespace MdagMSysSolverCGTimingsEnv {
extern const std::string name;
MdagMSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace MdagMSysSolverCGTimingsEnv

} // namespace Tamrik
