/*
 * Combines a one-link Wilson hop with straight two-link hops along each axis; create forms the
 * link products and coefficients that the application reads, so it must come first.
 */
#include "actions/ferm/linop/unprec_hamberwu_linop_w.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"

namespace Tamrik {

using Fenn::LatticeFermion;

namespace {
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
} // namespace

void UnprecHamberWuLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m,
                                 const Fenn::Real& u) {
  Mass = m;
  u0 = u;
  D.create(fs);
  const GaugeLinks& links = fs->getLinks();
  doubleLinks.resize(links.size());
  for (int mu = 0; mu < links.size(); ++mu) {
    doubleLinks[mu] = links[mu] * Fenn::shift(links[mu], +1, mu);
  }
  const double uu = value(u0);
  fact = 4 + value(Mass);
  // With u0 = 1 these are -2/3, 1/12 and 1/6; the last is twice the second because the two-site
  // hop carries 2 -/+ gamma.
  nnCoeff = -2 / (3 * uu);
  nnnGammaCoeff = 1 / ((12 * uu) * uu);
  nnnCoeff = 2 * value(nnnGammaCoeff);
}

void UnprecHamberWuLinOp::operator()(T& chi, const T& psi, PlusMinus isign) const {
  LatticeFermion tmp, a = Fenn::zero, b = Fenn::zero, f;
  D(tmp, psi, isign);
  // psi is read below: keep the result apart until the last step.
  LatticeFermion r;
  r = fact * psi + nnCoeff * tmp;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    f = Fenn::shift(Fenn::shift(psi, +1, mu), +1, mu);
    tmp = doubleLinks[mu] * f;
    a += tmp;
    b -= Fenn::Gamma(1 << mu) * tmp;
    // The backward hop multiplies by the adjoint product at the site it leaves, then shifts twice,
    // so the link field itself needs no shift.
    f = Fenn::adj(doubleLinks[mu]) * psi;
    tmp = Fenn::shift(Fenn::shift(f, -1, mu), -1, mu);
    a += tmp;
    b += Fenn::Gamma(1 << mu) * tmp;
  }
  r += nnnCoeff * a;
  // The adjoint flips only the gamma part.
  if (isign == PLUS) {
    r += nnnGammaCoeff * b;
  } else {
    r -= nnnGammaCoeff * b;
  }
  chi = r;
  getFermBC().modifyF(chi);
}

void UnprecHamberWuLinOp::deriv(GaugeLinks&, const T&, const T&, PlusMinus) const {
  Fenn::Fenn_error_exit("Hamber-Wu deriv not correct yet");
}

} // namespace Tamrik
