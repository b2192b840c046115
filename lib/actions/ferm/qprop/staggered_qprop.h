#pragma once
// Tamrik::EvenOddFermActQprop: M psi = chi for a staggered M = 2m + D given
// by checkerboard blocks. CG on the even sites with A = the even block of
// M^dag M and source (M^dag chi)_e; then psi_o = (chi_o - M_oe psi_e) / 2m.
// The returned residual is the true |M psi - chi| on all sites, printed as
// well. A solve that misses the target (or reaches MaxCG) ends the job with
// "no convergence in the inverter". Collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/asqtad_linop_s.h"

namespace Tamrik {

class EvenOddFermActQprop : public SystemSolver<Fenn::LatticeStaggeredFermion> {
public:
  using T = Fenn::LatticeStaggeredFermion;
  // A zero mass cannot rebuild the odd sites: refused with a message.
  EvenOddFermActQprop(const Handle<const EvenOddLinearOperatorS>& M,
                      const Handle<const LinearOperator<T>>& A, const Fenn::Real& mass,
                      const SysSolverCGParams& p);
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const EvenOddLinearOperatorS> linOpHandle;
  Handle<const LinearOperator<T>> mdagmHandle;
  Fenn::Real quarkMass;
  SysSolverCGParams cgParams;
};

} // namespace Tamrik
