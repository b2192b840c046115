/*
 * Applies the Wilson hopping term through the fused kernel and computes its force. create checks
 * the anisotropy, keeps the boundary condition and folds the direction weights into the links it
 * arranges for the kernel, so an application passes on just a sign, the sites and the scale or
 * fifth-dimension record. The force does not read those links: it is built from shifted spinors
 * and multiplies the weight in itself. Both paths need create to have run first.
 */
#include "actions/ferm/linop/dslash_w.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"

#include <sstream>

namespace Tamrik {

using Fenn::LatticeFermion;

namespace {

// Peels off the nested levels of the scalar type to reach the plain number, for comparisons,
// division and printing.
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// Every node holds the same record, so every node stops alike.
[[noreturn]] void refuse(const std::string& why) {
  FennIO::cerr << "WilsonDslash: error: " << why << std::endl;
  Fenn::Fenn_abort(1);
}

// The weight of direction mu in the hopping term: nu/xi_0 off the time
// direction when anisotropic.
double weight(const AnisoParam_t& a, int mu) {
  // With t_dir = 3, nu = 1 and xi_0 = 2, directions 0 to 2 weigh 0.5 and direction 3 weighs 1.
  return a.anisoP && mu != a.t_dir ? value(a.nu) / value(a.xi_0) : 1.0;
}

} // namespace

void WilsonDslashBase::deriv(GaugeLinks& ds_u, const LatticeFermion& chi, const LatticeFermion& psi,
                             PlusMinus isign) const {
  ds_u.resize(Fenn::Nd);
  GaugeLinks odd;
  deriv(ds_u, chi, psi, isign, 0);
  deriv(odd, chi, psi, isign, 1);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // Each one-checkerboard force is zero on the other checkerboard, so this addition merges two
    // disjoint halves and counts no site twice.
    ds_u[mu] += odd[mu];
  }
}

void WilsonDslashBase::deriv(GaugeLinks& ds_u, const LatticeFermion& chi, const LatticeFermion& psi,
                             PlusMinus isign, int cb) const {
  if (isign != PLUS && isign != MINUS) {
    Fenn::Fenn_error_exit("unknown case");
  }
  if (ds_u.size() != Fenn::Nd) {
    ds_u.resize(Fenn::Nd);
  }
  const AnisoParam_t aniso = getAnisoParam();
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // Gamma is indexed by a bit mask, so directions 0 to 3 are the matrices 1, 2, 4 and 8.
    const Fenn::Gamma g(1 << mu);
    // (1 - g_mu) psi for PLUS, (1 + g_mu) psi for MINUS, seen from x.
    LatticeFermion temp =
        isign == PLUS ? Fenn::shift(psi - g * psi, +1, mu) : Fenn::shift(psi + g * psi, +1, mu);
    // No link enters this force, so the weight that apply finds inside its links has to be a
    // factor here.
    const Fenn::Real w(weight(aniso, mu));
    ds_u[mu][Fenn::rb[cb]] = w * Fenn::traceSpin(Fenn::outerProduct(temp, chi));
    ds_u[mu][Fenn::rb[1 - cb]] = Fenn::zero;
  }
  // Comes last, since the assignments in the loop would overwrite whatever the condition clears.
  getFermBC().zero(ds_u);
}

FennWilsonDslash::FennWilsonDslash(Handle<WilsonFermState> state) {
  create(state);
}

FennWilsonDslash::FennWilsonDslash(Handle<WilsonFermState> state, const AnisoParam_t& aniso) {
  create(state, aniso);
}

void FennWilsonDslash::create(Handle<WilsonFermState> state) {
  create(state, AnisoParam_t());
}

void FennWilsonDslash::create(Handle<WilsonFermState> state, const AnisoParam_t& aniso) {
  // A record made in code bypasses the XML reader's checks; the weights
  // index a direction and divide by xi_0.
  if (aniso.anisoP) {
    std::ostringstream m;
    if (aniso.t_dir < 0 || aniso.t_dir >= Fenn::Nd) {
      m << "anisotropy t_dir = " << aniso.t_dir << " is outside 0..3";
      refuse(m.str());
    }
    // The negated comparisons also refuse a NaN, for which every > is false.
    if (!(value(aniso.xi_0) > 0) || !(value(aniso.nu) > 0)) {
      m << "anisotropy xi_0 = " << value(aniso.xi_0) << ", nu = " << value(aniso.nu)
        << ": both must be positive";
      refuse(m.str());
    }
  }
  anisoParam = aniso;
  fbc = state->getFermBC();
  GaugeLinks u = state->getLinks();
  // getFermBC dereferences fbc, so a null one has to stop here, before a force or an operator asks
  // for it.
  if (fbc.operator->() == nullptr) {
    refuse("fbc is null");
  }
  if (anisoParam.anisoP) {
    for (int mu = 0; mu < u.size(); ++mu) {
      if (mu != anisoParam.t_dir) {
        u[mu] *= Fenn::Real(weight(anisoParam, mu));
      }
    }
  }
  links = HoppingLinks<double>(u);
}

void FennWilsonDslash::apply(LatticeFermion& chi, const LatticeFermion& psi, PlusMinus isign,
                             int cb) const {
  apply(chi, psi, isign, cb == 0 ? hopEven : hopOdd, HopScale<double>());
}

void FennWilsonDslash::apply(LatticeFermion& chi, const LatticeFermion& psi, PlusMinus isign,
                             HopSites sites, const HopScale<double>& scale) const {
  if (isign != PLUS && isign != MINUS) {
    return;
  }
  if (&chi == &psi) {
    const LatticeFermion in = psi;
    links.apply(chi, in, isign == PLUS ? 1 : -1, sites, scale);
    return;
  }
  links.apply(chi, psi, isign == PLUS ? 1 : -1, sites, scale);
}

void FennWilsonDslash::apply5(Fenn::multi1d<LatticeFermion>& chi,
                              const Fenn::multi1d<LatticeFermion>& psi, PlusMinus isign,
                              HopSites sites, const HopSite::Fifth<double>& f) const {
  if (isign != PLUS && isign != MINUS) {
    return;
  }
  // Nothing is resized or copied on this path; FennWilsonDslashArray::apply does both before it
  // calls, and a direct caller must see to it.
  links.apply5(chi, psi, isign == PLUS ? 1 : -1, sites, f);
}

void hoppingBlockForce(const FennWilsonDslash& D, GaugeLinks& ds_u, const LatticeFermion& chi,
                       const LatticeFermion& psi, PlusMinus isign, int cb) {
  ds_u.resize(Fenn::Nd);
  D.deriv(ds_u, chi, psi, isign, cb);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // The off-diagonal blocks are -1/2 D, so their force takes the same factor; the zeros on the
    // other checkerboard stay zero.
    ds_u[mu] *= Fenn::Real(-0.5);
  }
}

double wilsonDiagonal(const AnisoParam_t& aniso, const Fenn::Real& mass) {
  const double ff = aniso.anisoP ? value(aniso.nu) / value(aniso.xi_0) : 1.0;
  // Direction t_dir contributes 1 and the other three ff each. With nu = 1, xi_0 = 2 and mass 0.1
  // the sum is 1 + 1.5 + 0.1 = 2.6; the isotropic value is 4.1.
  return (1 + 3 * ff) + value(mass);
}

} // namespace Tamrik
