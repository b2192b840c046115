#pragma once
// The "CG_INVERTER" solvers of one four-dimensional operator M:
//
//   LinOpSysSolverCG<T>   M psi = chi: chi' = M^dag chi once, then InvCG2 on
//                         M^dag M psi = chi'
//   MdagMSysSolverCG<T>   M^dag M psi = chi: InvCG2 on chi directly
//
// Each solve makes up to numRestarts InvCG2 calls, every one starting from
// the previous solution with its residual recomputed from that psi, so a
// restart continues from the true residual, not the recursion's; a call that
// meets the target at once ends them. The result: the summed n_count, the
// last call's resid (|chi' - M^dag M psi| on M's subset) and its converged
// flag: a solve whose last call missed its target says so.
//
// Solving is collective. LinOpSysSolverCG is made for LatticeFermion and
// LatticeStaggeredFermion, MdagMSysSolverCG for LatticeFermion; the
// registerAll functions insert them into the LinOpSystemSolver factories of
// both field types and the four-spin MdagMSystemSolver factory.

#include <string>

#include "actions/ferm/invert/cg_solver.h"
#include "fenn/xml.h"

namespace Tamrik {

// One InvCG2 call with the record's target and limit.
struct InvCG2Call {
  template <class T>
  static SystemSolverResults_t run(const LinearOperator<T>& A, const T& chi, T& psi,
                                   const SysSolverCGParams& p);
};

template <class T> using LinOpSysSolverCG = CGSolver<T, LinOpSystemSolver<T>, InvCG2Call, true>;
template <class T> using MdagMSysSolverCG = CGSolver<T, MdagMSystemSolver<T>, InvCG2Call, false>;

extern template class CGSolver<Fenn::LatticeFermion, LinOpSystemSolver<Fenn::LatticeFermion>,
                               InvCG2Call, true>;
extern template class CGSolver<Fenn::LatticeStaggeredFermion,
                               LinOpSystemSolver<Fenn::LatticeStaggeredFermion>, InvCG2Call, true>;
extern template class CGSolver<Fenn::LatticeFermion, MdagMSystemSolver<Fenn::LatticeFermion>,
                               InvCG2Call, false>;

namespace LinOpSysSolverCGEnv {
extern const std::string name;
LinOpSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml_in, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A);
LinOpSystemSolver<Fenn::LatticeStaggeredFermion>*
createStagFerm(Fenn::XMLReader& xml_in, const std::string& path,
               Handle<const LinearOperator<Fenn::LatticeStaggeredFermion>> A);
bool registerAll();
} // namespace LinOpSysSolverCGEnv

namespace MdagMSysSolverCGEnv {
extern const std::string name;
MdagMSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml_in, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace MdagMSysSolverCGEnv

} // namespace Tamrik
