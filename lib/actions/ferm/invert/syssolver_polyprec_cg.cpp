#include "actions/ferm/invert/syssolver_polyprec_cg.h"

#include "actions/ferm/invert/field_ops_array.h"
#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "fenn/console.h"

#include <cmath>

namespace Tamrik {

using namespace KrylovOps;

namespace {
// CG for a hermitian positive A from the guess in psi.
template <class T>
SystemSolverResults_t cgHermitian(const LinearOperator<T>& A, const T& chi, T& psi, double rsd,
                                  int maxCG) {
  const Fenn::OrderedSubset& s = A.subset();
  T r, p, ap;
  A(ap, psi, PLUS);
  diff(r, chi, ap, s);
  copy(p, r, s);
  const double chi_sq = sumNorm2(chi, s);
  const double rsd_sq = rsd * rsd * chi_sq;
  double c = sumNorm2(r, s);
  SystemSolverResults_t res;
  for (int k = 1; k <= maxCG && c > rsd_sq; ++k) {
    A(ap, p, PLUS);
    const double d = sumInnerReal(p, ap, s);
    if (!(d > 0)) {
      break;
    }
    const double a = c / d;
    axpy(psi, a, p, s);
    axpy(r, -a, ap, s);
    const double cn = sumNorm2(r, s);
    axpby(p, 1.0, r, cn / c, s);
    c = cn;
    res.n_count = k;
  }
  A(ap, psi, PLUS);
  diff(r, chi, ap, s);
  const double t = sumNorm2(r, s);
  res.resid = std::sqrt(t);
  res.converged = c <= rsd_sq;
  FennIO::cout << "PolyPrecSysSolverCG: " << res.n_count << " iterations, relative residual "
               << (chi_sq > 0 ? std::sqrt(t / chi_sq) : 0.0) << std::endl;
  return res;
}
} // namespace

template <class T>
SystemSolverResults_t PolyPrecSysSolverCG<T>::operator()(T& psi, const T& chi) const {
  SystemSolverResults_t res;
  for (int k = 0; k < invParam.numRestarts; ++k) {
    const SystemSolverResults_t r =
        cgHermitian(*A, chi, psi, invParam.RsdCG.elem().elem().elem().elem(), invParam.MaxCG);
    res.n_count += r.n_count;
    res.resid = r.resid;
    res.converged = r.converged;
    if (r.converged) {
      break;
    }
  }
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
  const CGInverterParams p(xml, path);
  return new PolyPrecSysSolverCG<Fenn::LatticeFermion>(A, p);
}
bool registerAll() {
  return registerSolver<ThePolyPrecSystemSolverFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace PolyPrecSysSolverCGEnv

} // namespace Tamrik
