/*
 * Computes the Wilson matrix in one pass and its link force by rescaling the hopping term's force;
 * create must fix the anisotropy and the diagonal first.
 */
#include "actions/ferm/linop/unprec_wilson_linop_w.h"

namespace Tamrik {

using Fenn::LatticeFermion;

namespace {
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
} // namespace

void UnprecWilsonLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m) {
  create(fs, m, AnisoParam_t());
}

void UnprecWilsonLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m,
                               const AnisoParam_t& aniso) {
  D.create(fs, aniso);
  Mass = m;
  fact = wilsonDiagonal(aniso, Mass);
}

void UnprecWilsonLinOp::operator()(LatticeFermion& chi, const LatticeFermion& psi,
                                   PlusMinus isign) const {
  // The added field is psi weighted by fact, so no separate diagonal pass is needed.
  D.apply(chi, psi, isign, hopAll, HopScale<double>{-0.5, value(fact), &psi});
  getFermBC().modifyF(chi);
}

void UnprecWilsonLinOp::deriv(GaugeLinks& ds_u, const LatticeFermion& chi,
                              const LatticeFermion& psi, PlusMinus isign) const {
  D.deriv(ds_u, chi, psi, isign);
  // The diagonal holds no links, so scaling the hopping force gives the whole force.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] *= Fenn::Real(-0.5);
  }
}

} // namespace Tamrik
