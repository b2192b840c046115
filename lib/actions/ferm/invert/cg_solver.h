#pragma once
// CGSolver: the shape shared by the conjugate-gradient solvers of one
// four-dimensional operator M, which differ only in the form they are
// (Form: LinOpSystemSolver or MdagMSystemSolver, its single public base), in
// the right-hand side (M^dag chi for M psi = chi, chi itself for
// M^dag M psi = chi) and in the kernel a call runs (Kernel::run(M, rhs, psi,
// params)). A solve makes up to numRestarts calls, each from the previous
// psi, and stops early after a call that met its target without iterating;
// the result sums their n_count and keeps the last call's resid and
// converged.
//
// The aliases of syssolver_cg.h and invcg2_timing.h name the products; each
// is instantiated in its own source file. Solving is collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/linearop.h"
#include "init/handle.h"

namespace Tamrik {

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
    SystemSolverResults_t res;
    for (int i = 0; i < invParam.numRestarts; ++i) {
      const SystemSolverResults_t one = Kernel::run(*A, rhs, psi, invParam);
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

  Handle<const LinearOperator<T>> A;
  SysSolverCGParams invParam;
};

// Inserts name with create into Factory once (the registerAll pattern: a
// second call returns true at once); true when the key was new.
template <class Factory, class Creator>
bool registerSolverOnce(bool& registered, const std::string& name, Creator create) {
  if (registered) {
    return true;
  }
  const bool ok = Factory::Instance().registerObject(name, create);
  registered = true;
  return ok;
}

} // namespace Tamrik
