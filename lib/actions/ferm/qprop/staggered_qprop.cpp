#include "actions/ferm/qprop/staggered_qprop.h"

#include <cmath>

#include "actions/ferm/invert/invcg1.h"
#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;

EvenOddFermActQprop::EvenOddFermActQprop(const Handle<const EvenOddLinearOperatorS>& M,
                                         const Handle<const LinearOperator<T>>& A,
                                         const Fenn::Real& mass, const SysSolverCGParams& p)
    : linOpHandle(M), mdagmHandle(A), quarkMass(mass), cgParams(p) {
  // The odd sites are rebuilt by dividing by 2m; the mass is the same on
  // every node, so every node stops alike.
  if (!(std::fabs(mass.elem().elem().elem().elem()) > 0)) {
    FennIO::cerr
        << "eoprec_staggered_qprop: the quark mass must be non-zero to rebuild the odd sites"
        << std::endl;
    Fenn::Fenn_abort(1);
  }
}

SystemSolverResults_t EvenOddFermActQprop::operator()(LatticeStaggeredFermion& psi,
                                                      const LatticeStaggeredFermion& chi) const {
  const EvenOddLinearOperatorS& M = *linOpHandle;
  LatticeStaggeredFermion tmp = Fenn::zero, tmp1 = Fenn::zero, tmp2 = Fenn::zero;

  // (M^dag chi)_e = 2m chi_e - D_eo chi_o.
  M.evenEvenLinOp(tmp, chi, PLUS);
  M.evenOddLinOp(tmp2, chi, MINUS);
  tmp[Fenn::rb[0]] += tmp2;

  SystemSolverResults_t res = InvCG1(*mdagmHandle, tmp, psi, cgParams.RsdCG, cgParams.MaxCG);

  const Fenn::Real f = Fenn::Real(1.0) / (Fenn::Real(2.0) * quarkMass);
  M.oddEvenLinOp(tmp1, psi, PLUS);
  psi[Fenn::rb[1]] = f * (chi - tmp1);

  // The verdict comes from global sums, the same on every node.
  if (!res.converged || res.n_count == cgParams.MaxCG) {
    Fenn::Fenn_error_exit("no convergence in the inverter");
  }

  LatticeStaggeredFermion r;
  M(r, psi, PLUS);
  r -= chi;
  res.resid = Fenn::sqrt(Fenn::norm2(r));
  FennIO::cout << "eoprec_staggered_qprop:  true residual:  "
               << res.resid.elem().elem().elem().elem() << std::endl;
  res.converged = std::isfinite(res.resid.elem().elem().elem().elem());
  return res;
}

} // namespace Tamrik
