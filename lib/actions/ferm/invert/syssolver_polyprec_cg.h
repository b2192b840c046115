#pragma once
// The "CG_INVERTER" product of the polynomial-preconditioned solver factory:
// PolyPrecSysSolverCG solves A psi = chi for the hermitian positive
// operator A it is given (the polynomial-preconditioned operator of the
// Chebyshev action) with InvCG1 on A itself, psi the initial guess; the
// right-hand side is chi as given. Parameters: SysSolverCGParams; restarts
// as cgRestarts (cg_solver.h). Returns InvCG1's iterations, true residual
// |chi - A psi| and whether the target |r| <= RsdCG |chi| was met (a miss
// is reported on the error stream and returned as not converged). Solving
// is collective.

#include <string>

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/linearop.h"
#include "init/handle.h"

namespace Tamrik {

template <class T> class PolyPrecSysSolverCG : public PolyPrecSystemSolver<T> {
public:
  PolyPrecSysSolverCG(Handle<const LinearOperator<T>> A_, const SysSolverCGParams& p)
      : A(A_), invParam(p) {}
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperator<T>> A;
  SysSolverCGParams invParam;
};

extern template class PolyPrecSysSolverCG<Fenn::LatticeFermion>;

namespace PolyPrecSysSolverCGEnv {
extern const std::string name; // "CG_INVERTER"
PolyPrecSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace PolyPrecSysSolverCGEnv

} // namespace Tamrik
