#pragma once
// Tamrik::KleinGordonLinOp: the gauge-covariant lattice Laplacian plus a mass
// on the staggered (one-component, three-colour) field, no phases:
//
//   chi(x) = d psi(x) - 1/2 sum_mu [ u_mu(x) psi(x+mu) + u_mu(x-mu)^dag psi(x-mu) ]
//
// with d = 1 + 3 f + mass and f = nu/xi_0 when anisotropic (1 otherwise); f
// is folded into the spatial links once at construction. Hermitian: isign
// is not used. Applying is collective (shifts).

#include "actions/ferm/fermstates/ferm_createstate_aggregate_s.h"
#include "actions/ferm/linop/linearop.h"
#include "io/aniso_io.h"

namespace Tamrik {

class KleinGordonLinOp
    : public UnprecLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeStaggeredFermion;
  using LinearOperator<T>::operator();
  using DiffLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;
  // A state without a boundary condition ends the job.
  KleinGordonLinOp(Handle<FermStateS> state, const Fenn::Real& mass, const AnisoParam_t& aniso);

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  // 294 per site of the node.
  unsigned long nFlops() const override;
  const FermBC<T, GaugeLinks, GaugeLinks>& getFermBC() const override { return *fbc; }
  // ds_u[mu] = -1/2 w_mu psi(x+mu) chi(x)^dag, w_mu = f off t_dir when anisotropic.
  void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;

private:
  Fenn::Real d;
  Fenn::Real mass;
  AnisoParam_t aniso;
  Handle<FermBCS> fbc;
  GaugeLinks u;
};

} // namespace Tamrik
