/*
 * Applies the staggered Laplacian plus mass and its link derivative. The constructor fixes the
 * diagonal d and scales its own links, operator() only reads them, and deriv works from the fields
 * alone, so it must supply the anisotropy weight itself.
 */
#include "actions/ferm/linop/klein_gordon_linop_s.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;

namespace {
double anisoFactor(const AnisoParam_t& a) {
  return a.anisoP ? a.nu.elem().elem().elem().elem() / a.xi_0.elem().elem().elem().elem() : 1.0;
}
} // namespace

KleinGordonLinOp::KleinGordonLinOp(Handle<FermStateS> state, const Fenn::Real& mass_,
                                   const AnisoParam_t& aniso_)
    : mass(mass_), aniso(aniso_) {
  fbc = state->getFermBC();
  // getFermBC() dereferences fbc unchecked, and both operator() and deriv go through it, so a null
  // one must end the job here.
  if (fbc.operator->() == nullptr) {
    FennIO::cerr << "KleinGordonLinOp: error - fbc is null" << std::endl;
    Fenn::Fenn_abort(1);
  }
  u = state->getLinks();
  const double f = anisoFactor(aniso);
  // This balances the hops on unit links: with f = 1 and mass 0.1, d = 4.1, the eight
  // half-weighted hops remove 4 from a constant field, and 0.1 times the field remains.
  d = Fenn::Real(1.0 + 3.0 * f) + mass;
  if (aniso.anisoP) {
    for (int mu = 0; mu < u.size(); ++mu) {
      if (mu != aniso.t_dir)
        u[mu] *= Fenn::Real(f);
    }
  }
}

unsigned long KleinGordonLinOp::nFlops() const {
  return 294ul * static_cast<unsigned long>(Fenn::Layout::sitesOnNode());
}

void KleinGordonLinOp::operator()(LatticeStaggeredFermion& chi, const LatticeStaggeredFermion& psi,
                                  PlusMinus) const {
  LatticeStaggeredFermion tmp = Fenn::zero;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    tmp += u[mu] * Fenn::shift(psi, +1, mu);
    // The product is formed before the shift so that the link arrives from x-mu together with psi.
    const LatticeStaggeredFermion t = Fenn::adj(u[mu]) * psi;
    tmp += Fenn::shift(t, -1, mu);
  }
  chi = d * psi - Fenn::Real(0.5) * tmp;
  getFermBC().modifyF(chi);
}

void KleinGordonLinOp::deriv(GaugeLinks& ds_u, const LatticeStaggeredFermion& chi,
                             const LatticeStaggeredFermion& psi, PlusMinus isign) const {
  if (isign != PLUS && isign != MINUS) {
    Fenn::Fenn_error_exit("unknown case");
  }
  ds_u.resize(Fenn::Nd);
  const double f = anisoFactor(aniso);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // The factor folded into u has to reappear here, because u does not enter this expression.
    const double w = aniso.anisoP && mu != aniso.t_dir ? f : 1.0;
    const LatticeStaggeredFermion s = Fenn::shift(psi, +1, mu);
    ds_u[mu] = Fenn::Real(-0.5 * w) * Fenn::traceSpin(Fenn::outerProduct(s, chi));
  }
  getFermBC().zero(ds_u);
}

} // namespace Tamrik
