/*
 * Solves the five-dimensional systems by restarted InvCG2 and registers both solvers under one
 * key. The two operators differ only in the right-hand side they pass to restarted: M^dag chi for
 * M psi = chi, and chi itself for M^dag M psi = chi. From there parameters, restarts and result
 * are handled alike.
 */
#include "actions/ferm/invert/syssolver_cg_array.h"

#include "actions/ferm/invert/cg_solver.h"
#include "actions/ferm/invert/invcg2_array.h"
#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"

namespace Tamrik {

using Fenn::multi1d;

namespace {
// The lambda holds psi by reference, so each call that cgRestarts makes starts from what the
// previous one left there.
template <class Op, class T>
SystemSolverResults_t restarted(const Op& A, const multi1d<T>& rhs, multi1d<T>& psi,
                                const SysSolverCGParams& p) {
  return cgRestarts(p, [&] { return InvCG2(A, rhs, psi, p.RsdCG, p.MaxCG); });
}
} // namespace

template <class T>
SystemSolverResults_t LinOpSysSolverCGArray<T>::operator()(multi1d<T>& psi,
                                                           const multi1d<T>& chi) const {
  // The source is formed once, before the restarts, in a separate array so that chi stays
  // unchanged. The relative target therefore refers to |M^dag chi|, not |chi|.
  multi1d<T> chi_tmp(A->size());
  (*A)(chi_tmp, chi, MINUS);
  return restarted(*A, chi_tmp, psi, invParam);
}

template <class T>
SystemSolverResults_t MdagMSysSolverCGArray<T>::operator()(multi1d<T>& psi,
                                                           const multi1d<T>& chi) const {
  return restarted(*A, chi, psi, invParam);
}

template class LinOpSysSolverCGArray<Fenn::LatticeFermion>;
template class MdagMSysSolverCGArray<Fenn::LatticeFermion>;

namespace LinOpSysSolverCGArrayEnv {
const std::string name = "CG_INVERTER";
namespace {
// Separate from the flag of the other namespace, because the two kinds go into different
// factories.
bool registered = false;
}
LinOpSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A) {
  return new LinOpSysSolverCGArray<Fenn::LatticeFermion>(A, SysSolverCGParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheLinOpSystemSolverArrayFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace LinOpSysSolverCGArrayEnv

namespace MdagMSysSolverCGArrayEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}
MdagMSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A) {
  return new MdagMSysSolverCGArray<Fenn::LatticeFermion>(A, SysSolverCGParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheMdagMSystemSolverArrayFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace MdagMSysSolverCGArrayEnv

} // namespace Tamrik
