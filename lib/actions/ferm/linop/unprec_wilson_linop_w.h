#pragma once
// The Wilson fermion matrix on all sites,
//
//   M = fact - 1/2 D,   fact = 1 + 3 ff + Mass (Nd + Mass when isotropic),
//
// with D the Wilson hopping term (dslash_w.h) and ff = nu/xi_0 when
// anisotropic (also folded into D's spatial links), else 1. The result passes
// through the boundary condition's modifyF. One fused hopping pass computes
// fact psi - 1/2 D psi.
//
// Applications and the force are collective; create is collective too.

#include "actions/ferm/linop/dslash_w.h"

namespace Tamrik {

class UnprecWilsonLinOp
    : public UnprecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using UnprecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>::operator();
  using UnprecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>::deriv;

  UnprecWilsonLinOp() = default;
  UnprecWilsonLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass) { create(fs, Mass); }
  UnprecWilsonLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const AnisoParam_t& aniso) {
    create(fs, Mass, aniso);
  }

  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass);
  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const AnisoParam_t& aniso);

  // chi = M psi (PLUS) or M^dagger psi (MINUS) on all sites.
  void operator()(Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi,
                  PlusMinus isign) const override;
  // -1/2 the hopping term's force over both checkerboards.
  void deriv(GaugeLinks& ds_u, const Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi,
             PlusMinus isign) const override;
  // Per site: the hopping term and 48 for fact psi - 1/2 (D psi).
  unsigned long nFlops() const override { return 1368; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

private:
  Fenn::Real fact;
  Fenn::Real Mass;
  FennWilsonDslash D;
};

} // namespace Tamrik
