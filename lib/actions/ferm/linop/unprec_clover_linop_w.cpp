/*
 * Builds the clover matrix and its link force from the same two pieces, a block term applied per
 * checkerboard and a hopping term over all sites, both set up by create.
 */
#include "actions/ferm/linop/unprec_clover_linop_w.h"

namespace Tamrik {

using Fenn::LatticeFermion;

void UnprecCloverLinOp::create(Handle<WilsonFermState> fs, const CloverFermActParams& p) {
  param = p;
  clov.create(fs, param);
  D.create(fs, param.anisoParam);
}

void UnprecCloverLinOp::operator()(T& chi, const T& psi, PlusMinus isign) const {
  if (&chi == &psi) {
    const LatticeFermion in = psi;
    (*this)(chi, in, isign);
    return;
  }
  clov.applyBlocks(chi, psi, 0);
  clov.applyBlocks(chi, psi, 1);
  // HopScale names chi as the field to add to, with weight 1.0, so both block passes must have
  // filled it first.
  D.apply(chi, psi, isign, hopAll, HopScale<double>{-0.5, 1.0, &chi});
  getFermBC().modifyF(chi);
}

void UnprecCloverLinOp::deriv(GaugeLinks& ds_u, const T& chi, const T& psi,
                              PlusMinus isign) const {
  clov.deriv(ds_u, chi, psi, isign);
  GaugeLinks tmp(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    tmp[mu] = Fenn::zero;
  }
  D.deriv(tmp, chi, psi, isign);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] -= Fenn::Real(0.5) * tmp[mu];
  }
  getFermBC().zero(ds_u);
}

} // namespace Tamrik
