/*
 * Solves A psi = chi by running InvCG1 on the given operator itself under the common restart loop,
 * and registers that solver for its factory. No adjoint is applied to the source, so A must
 * already be hermitian and positive.
 */
#include "actions/ferm/invert/syssolver_polyprec_cg.h"

#include "actions/ferm/invert/cg_solver.h"
#include "actions/ferm/invert/invcg1.h"
#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "fenn/console.h"


namespace Tamrik {

template <class T>
SystemSolverResults_t PolyPrecSysSolverCG<T>::operator()(T& psi, const T& chi) const {
  // psi is captured by reference, which lets a restart go on from the last solution.
  const SystemSolverResults_t res =
      cgRestarts(invParam, [&] { return InvCG1(*A, chi, psi, invParam.RsdCG, invParam.MaxCG); });
  // A miss does not end the job; the caller has to look at converged.
  if (!res.converged) {
    FennIO::cerr << "PolyPrecSysSolverCG: not converged after " << res.n_count
                 << " iterations, residual " << res.resid.elem().elem().elem().elem() << std::endl;
  }
  return res;
}

template class PolyPrecSysSolverCG<Fenn::LatticeFermion>;

namespace PolyPrecSysSolverCGEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}
PolyPrecSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  const SysSolverCGParams p(xml, path);
  return new PolyPrecSysSolverCG<Fenn::LatticeFermion>(A, p);
}
bool registerAll() {
  return registerSolver<ThePolyPrecSystemSolverFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace PolyPrecSysSolverCGEnv

} // namespace Tamrik
