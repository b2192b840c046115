#pragma once
// CGSolver: the shape shared by the conjugate-gradient solvers of one
// four-dimensional operator M, which differ only in the form they are
// (Form: LinOpSystemSolver or MdagMSystemSolver, its single public base), in
// the right-hand side (M^dag chi for M psi = chi, chi itself for
// M^dag M psi = chi) and in the kernel a call runs (Kernel::run(M, rhs, psi,
// params)). A solve restarts as cgRestarts says.
//
// The aliases of syssolver_cg.h and invcg2_timing.h name the products; each
// is instantiated in its own source file. Solving is collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/linearop.h"
#include "init/handle.h"

namespace Tamrik {

// Up to p.numRestarts calls of one CG run (each continuing from the psi
// the previous one left); n_count summed, resid and converged the last
// call's. Shared by every CG solver, four- and five-dimensional.
template <class Call> SystemSolverResults_t cgRestarts(const SysSolverCGParams& p, Call call) {
  SystemSolverResults_t res;
  for (int i = 0; i < p.numRestarts; ++i) {
    const SystemSolverResults_t one = call();
    res.n_count += one.n_count;
    res.resid = one.resid;
    res.converged = one.converged;
    // A call that met the target without iterating left psi as it was;
    // every further call would repeat it exactly.
    if (one.converged && one.n_count == 0) {
      break;
    }
  }
  return res;
}

template <class T, class Form, class Kernel, bool AdjointFirst> class CGSolver : public Form {
public:
  CGSolver(Handle<const LinearOperator<T>> A_, const SysSolverCGParams& invParam_)
      : A(A_), invParam(invParam_) {}

  SystemSolverResults_t operator()(T& psi, const T& chi) const override {
    if constexpr (AdjointFirst) {
      T chi_tmp;
      (*A)(chi_tmp, chi, MINUS);
      return restarted(psi, chi_tmp);
    } else {
      return restarted(psi, chi);
    }
  }
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  SystemSolverResults_t restarted(T& psi, const T& rhs) const {
    return cgRestarts(invParam, [&] { return Kernel::run(*A, rhs, psi, invParam); });
  }

  Handle<const LinearOperator<T>> A;
  SysSolverCGParams invParam;
};

} // namespace Tamrik
