/*
 * Applies the Wilson matrix with an extra i H g_5 term, either on the whole lattice or reduced to
 * the odd sites. create stores the constants and sets up D, so it has to run before anything is
 * applied. The reduced operator hops from odd to even sites, applies the inverse diagonal block
 * and hops back; the block methods offer the same pieces one at a time. The diagonal blocks
 * contain no links, so the forces come from the hopping term alone.
 */
#include "actions/ferm/linop/parwilson_linop_w.h"

#include <cmath>

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::LatticeFermion;

namespace {
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// i g_5 is antihermitian, so flipping its sign for MINUS gives the adjoint of the diagonal.
double sgn(PlusMinus isign) {
  return isign == PLUS ? 1.0 : -1.0;
}

// chi = a psi + b g_5 (i psi) on s.
void diagonal(LatticeFermion& chi, const LatticeFermion& psi, double a, double b,
              const Fenn::OrderedSubset& s) {
  chi[s] = Fenn::Real(a) * psi + Fenn::Real(b) * (Fenn::Gamma(15) * Fenn::timesI(psi));
}
} // namespace

void EvenOddPrecParWilsonLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m,
                                       const Fenn::Real& h) {
  Mass = m;
  H = h;
  D.create(fs);
  const double f = 4 + value(Mass);
  // M_ee^-1 divides by f^2 + H^2: zero only for Mass = -4 with H = 0, not
  // finite for a mass or H that is not. Both are the same on every node.
  const double d = f * f + value(H) * value(H);
  if (d == 0 || !std::isfinite(d)) {
    FennIO::cerr << "EvenOddPrecParWilsonLinOp: Mass = " << value(Mass) << " and H = " << value(H)
                 << " make (4 + Mass)^2 + H^2 = " << d << ", which cannot be inverted" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // (f + i H g_5)(f - i H g_5) = d because g_5 squares to 1. For example, Mass = 0 and H = 3 give
  // d = 25, invfact1 = 0.16 and invfact2 = 0.12.
  const double t = 1 / d;
  fact = f;
  invfact1 = f * t;
  invfact2 = value(H) * t;
}

void EvenOddPrecParWilsonLinOp::operator()(T& chi, const T& psi, PlusMinus isign) const {
  LatticeFermion t1, t2, t3;
  D.apply(t1, psi, isign, 0);
  diagonal(t2, t1, value(invfact1), -sgn(isign) * value(invfact2), Fenn::rb[0]);
  D.apply(t3, t2, isign, 1);
  // The 0.25 is the product of the two hopping factors of -1/2, which the D.apply calls above
  // leave out; its minus sign is that of the Schur complement.
  chi[Fenn::rb[1]] = fact * psi - Fenn::Real(0.25) * t3 +
                     Fenn::Real(sgn(isign) * value(H)) * (Fenn::Gamma(15) * Fenn::timesI(psi));
  getFermBC().modifyF(chi, Fenn::rb[1]);
}

void EvenOddPrecParWilsonLinOp::evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const {
  diagonal(chi, psi, value(fact), sgn(isign) * value(H), Fenn::rb[0]);
}

void EvenOddPrecParWilsonLinOp::oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const {
  diagonal(chi, psi, value(fact), sgn(isign) * value(H), Fenn::rb[1]);
}

void EvenOddPrecParWilsonLinOp::evenEvenInvLinOp(T& chi, const T& psi, PlusMinus isign) const {
  diagonal(chi, psi, value(invfact1), -sgn(isign) * value(invfact2), Fenn::rb[0]);
}

void EvenOddPrecParWilsonLinOp::evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const {
  // Here the -1/2 goes into the hop itself, unlike in operator().
  D.apply(chi, psi, isign, hopEven, HopScale<double>{-0.5, 0, nullptr});
}

void EvenOddPrecParWilsonLinOp::oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const {
  D.apply(chi, psi, isign, hopOdd, HopScale<double>{-0.5, 0, nullptr});
}

void EvenOddPrecParWilsonLinOp::derivEvenEvenLinOp(GaugeLinks& ds_u, const T&, const T&,
                                                   PlusMinus) const {
  // The caller gets Nd zero fields, not an untouched ds_u.
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
  }
}

void EvenOddPrecParWilsonLinOp::derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                                 PlusMinus isign) const {
  derivEvenEvenLinOp(ds_u, chi, psi, isign);
}

void EvenOddPrecParWilsonLinOp::derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                                  PlusMinus isign) const {
  hoppingBlockForce(D, ds_u, chi, psi, isign, 0);
}

void EvenOddPrecParWilsonLinOp::derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                                  PlusMinus isign) const {
  hoppingBlockForce(D, ds_u, chi, psi, isign, 1);
}

// Nothing in this class divides by the diagonal, so unlike the even-odd create this one accepts
// Mass = -4 with H = 0.
void UnprecParWilsonLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m,
                                  const Fenn::Real& h) {
  Mass = m;
  H = h;
  D.create(fs);
}

void UnprecParWilsonLinOp::operator()(T& chi, const T& psi, PlusMinus isign) const {
  LatticeFermion tmp;
  D(tmp, psi, isign);
  chi = Fenn::Real(4 + value(Mass)) * psi - Fenn::Real(0.5) * tmp +
        Fenn::Real(sgn(isign) * value(H)) * (Fenn::Gamma(15) * Fenn::timesI(psi));
  getFermBC().modifyF(chi);
}

void UnprecParWilsonLinOp::deriv(GaugeLinks& ds_u, const T& chi, const T& psi,
                                 PlusMinus isign) const {
  D.deriv(ds_u, chi, psi, isign);
  // This is the -1/2 that operator() puts on tmp; the two have to change together or the force no
  // longer matches the operator.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] *= Fenn::Real(-0.5);
  }
}

} // namespace Tamrik
