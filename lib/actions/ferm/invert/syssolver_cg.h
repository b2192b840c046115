#pragma once
// The "CG_INVERTER" solvers of one four-dimensional operator M:
//
//   LinOpSysSolverCG<T>   M psi = chi: chi' = M^dag chi once, then InvCG2 on
//                         M^dag M psi = chi'
//   MdagMSysSolverCG<T>   M^dag M psi = chi: InvCG2 on chi directly
//
// Each solve makes numRestarts InvCG2 calls, every one starting from the
// previous solution with its residual recomputed from that psi, so a restart
// continues from the true residual, not the recursion's. The result: the
// summed n_count, the last call's resid (|chi' - M^dag M psi| on M's subset)
// and its converged flag: a solve whose last call missed its target says so.
//
// Solving is collective. LinOpSysSolverCG is made for LatticeFermion and
// LatticeStaggeredFermion, MdagMSysSolverCG for LatticeFermion; the
// registerAll functions insert them into the LinOpSystemSolver factories of
// both field types and the four-spin MdagMSystemSolver factory.

#include <string>

#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

template <class T>
class LinOpSysSolverCG : public LinOpSystemSolver<T> {
public:
  LinOpSysSolverCG(Handle<const LinearOperator<T>> A_, const SysSolverCGParams& invParam_)
      : A(A_), invParam(invParam_) {}
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperator<T>> A;
  SysSolverCGParams invParam;
};

template <class T>
class MdagMSysSolverCG : public MdagMSystemSolver<T> {
public:
  MdagMSysSolverCG(Handle<const LinearOperator<T>> A_, const SysSolverCGParams& invParam_)
      : A(A_), invParam(invParam_) {}
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperator<T>> A;
  SysSolverCGParams invParam;
};

extern template class LinOpSysSolverCG<Fenn::LatticeFermion>;
extern template class LinOpSysSolverCG<Fenn::LatticeStaggeredFermion>;
extern template class MdagMSysSolverCG<Fenn::LatticeFermion>;

namespace LinOpSysSolverCGEnv {
extern const std::string name;
LinOpSystemSolver<Fenn::LatticeFermion>* createFerm(Fenn::XMLReader& xml_in, const std::string& path,
                                                    Handle<const LinearOperator<Fenn::LatticeFermion>> A);
LinOpSystemSolver<Fenn::LatticeStaggeredFermion>*
createStagFerm(Fenn::XMLReader& xml_in, const std::string& path,
               Handle<const LinearOperator<Fenn::LatticeStaggeredFermion>> A);
bool registerAll();
} // namespace LinOpSysSolverCGEnv

namespace MdagMSysSolverCGEnv {
extern const std::string name;
MdagMSystemSolver<Fenn::LatticeFermion>* createFerm(Fenn::XMLReader& xml_in, const std::string& path,
                                                    Handle<const LinearOperator<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace MdagMSysSolverCGEnv

} // namespace Tamrik
