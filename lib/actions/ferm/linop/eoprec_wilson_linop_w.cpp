#include "actions/ferm/linop/eoprec_wilson_linop_w.h"

#include <cmath>

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::LatticeFermion;

namespace {
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

void zeroForce(GaugeLinks& ds_u) {
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
  }
}

void timesMinusHalf(GaugeLinks& ds_u) {
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] *= Fenn::Real(-0.5);
  }
}
} // namespace

void EvenOddPrecWilsonLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m) {
  create(fs, m, AnisoParam_t());
}

void EvenOddPrecWilsonLinOp::create(Handle<WilsonFermState> fs, const Fenn::Real& m,
                                    const AnisoParam_t& aniso) {
  D.create(fs, aniso);
  Mass = m;
  fact = wilsonDiagonal(aniso, Mass);
  // M_ee^-1 is 1/fact: a zero or non-finite diagonal would turn every
  // application into infinities and NaN. The mass is the same on every node.
  if (value(fact) == 0 || !std::isfinite(value(fact))) {
    FennIO::cerr << "EvenOddPrecWilsonLinOp: Mass = " << value(Mass)
                 << " makes the diagonal term 1 + 3 nu/xi_0 + Mass = " << value(fact)
                 << ", which cannot be inverted" << std::endl;
    Fenn::Fenn_abort(1);
  }
  invfact = 1 / value(fact);
}

void EvenOddPrecWilsonLinOp::operator()(T& chi, const T& psi, PlusMinus isign) const {
  const double a = -0.25 * value(invfact);
  LatticeFermion tmp;
  D.apply(tmp, psi, isign, hopEven, HopScale<double>());
  // The condition acts on D_eo psi before the second hop, or the masked even
  // sites would feed the odd ones next to them (as in the clover operator).
  getFermBC().modifyF(tmp, Fenn::rb[0]);
  // chi may be psi: each odd site reads psi before it is written.
  D.apply(chi, tmp, isign, hopOdd, HopScale<double>{a, value(fact), &psi});
  getFermBC().modifyF(chi, Fenn::rb[1]);
}

void EvenOddPrecWilsonLinOp::evenEvenLinOp(T& chi, const T& psi, PlusMinus) const {
  chi[Fenn::rb[0]] = fact * psi;
}

void EvenOddPrecWilsonLinOp::evenEvenInvLinOp(T& chi, const T& psi, PlusMinus) const {
  chi[Fenn::rb[0]] = invfact * psi;
}

void EvenOddPrecWilsonLinOp::oddOddLinOp(T& chi, const T& psi, PlusMinus) const {
  chi[Fenn::rb[1]] = fact * psi;
}

void EvenOddPrecWilsonLinOp::evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const {
  D.apply(chi, psi, isign, hopEven, HopScale<double>{-0.5, 0, nullptr});
}

void EvenOddPrecWilsonLinOp::oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const {
  D.apply(chi, psi, isign, hopOdd, HopScale<double>{-0.5, 0, nullptr});
}

void EvenOddPrecWilsonLinOp::derivEvenEvenLinOp(GaugeLinks& ds_u, const T&, const T&,
                                                PlusMinus) const {
  zeroForce(ds_u);
}

void EvenOddPrecWilsonLinOp::derivOddOddLinOp(GaugeLinks& ds_u, const T&, const T&,
                                              PlusMinus) const {
  zeroForce(ds_u);
}

void EvenOddPrecWilsonLinOp::derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                               PlusMinus isign) const {
  ds_u.resize(Fenn::Nd);
  D.deriv(ds_u, chi, psi, isign, 0);
  timesMinusHalf(ds_u);
}

void EvenOddPrecWilsonLinOp::derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                               PlusMinus isign) const {
  ds_u.resize(Fenn::Nd);
  D.deriv(ds_u, chi, psi, isign, 1);
  timesMinusHalf(ds_u);
}

} // namespace Tamrik
