/*
 * Composes constant spin matrices from the scaled unit matrix and numbered gamma products applied
 * to it. The halves NR, NRnegPar and minusHalf are multiplied into further forms, so a change to
 * one of them reaches each matrix built on it. No state is kept, so the functions can be called in
 * any order.
 */
#include "meas/hadron/barspinmat_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"

namespace Tamrik::BaryonSpinMats {

namespace {

using Fenn::Gamma;
using Fenn::SpinMatrix;

SpinMatrix one() {
  return SpinMatrix(1.0);
}

// G(n) as a matrix: the product applied to the unit matrix.
SpinMatrix g(int n) {
  return SpinMatrix(Gamma(n) * one());
}

// Must not return: the switches on k rely on this, as their default branches yield no matrix.
[[noreturn]] void invalidK(const char* who, int k) {
  FennIO::cerr << who << ": invalid k=" << k << std::endl;
  Fenn::Fenn_abort(1);
}

// G(2) + i G(1), halved.
SpinMatrix minusHalf() {
  const SpinMatrix s = g(2) + timesI(g(1));
  return SpinMatrix(0.5 * s);
}

} // namespace

SpinMatrix Cg5() {
  return g(5);
}

SpinMatrix Cg5g4() {
  return SpinMatrix(Gamma(13) * SpinMatrix(-1.0));
}

SpinMatrix C() {
  return g(10);
}

SpinMatrix Cg4gk(int k) {
  switch (k) {
  case 1: return g(3);
  case 2: return g(0);
  case 3: return g(6);
  default: invalidK("Cg4gk", k);
  }
}

SpinMatrix Cgk(int k) {
  switch (k) {
  case 1: return g(11);
  case 2: return g(8);
  case 3: return g(14);
  default: invalidK("Cgk", k);
  }
}

SpinMatrix NR() {
  // G(8) squares to one, so this is a projector, and NRnegPar() is its complement: the two add to
  // one.
  const SpinMatrix s = one() + g(8);
  return SpinMatrix(0.5 * s);
}

SpinMatrix Tunpol() {
  return NR();
}

SpinMatrix Cg5NR() {
  return SpinMatrix(Gamma(5) * NR());
}

SpinMatrix CgkNR(int k) {
  return SpinMatrix(Cgk(k) * NR());
}

SpinMatrix CNR() {
  return SpinMatrix(Gamma(10) * NR());
}

SpinMatrix NRnegPar() {
  const SpinMatrix s = one() - g(8);
  return SpinMatrix(0.5 * s);
}

SpinMatrix TunpolNegPar() {
  return NRnegPar();
}

SpinMatrix Cg5NRnegPar() {
  return SpinMatrix(Gamma(5) * NRnegPar());
}

SpinMatrix Cgm() {
  return SpinMatrix(Gamma(10) * minusHalf());
}

SpinMatrix Cg4m() {
  // Order matters: G(8) and G(10) anticommute, so swapping them flips the sign.
  const SpinMatrix s = Gamma(8) * minusHalf();
  return SpinMatrix(Gamma(10) * s);
}

SpinMatrix CgmNR() {
  return SpinMatrix(Cgm() * NR());
}

SpinMatrix Tpol() {
  const SpinMatrix s = g(3) + g(11);
  const SpinMatrix t = timesMinusI(s);
  return SpinMatrix(0.5 * t);
}

SpinMatrix TpolNegPar() {
  const SpinMatrix s = g(11) - g(3);
  const SpinMatrix t = timesMinusI(s);
  return SpinMatrix(0.5 * t);
}

SpinMatrix Tmixed() {
  // Equals NR() + Tpol() with the factor 1/2 taken out.
  const SpinMatrix s = (one() + g(8)) + timesMinusI(g(3) + g(11));
  return SpinMatrix(0.5 * s);
}

SpinMatrix TmixedNegPar() {
  // Equals TunpolNegPar() minus TpolNegPar(), as the polarised part here is G(3) - G(11).
  const SpinMatrix s = (one() - g(8)) + timesMinusI(g(3) - g(11));
  return SpinMatrix(0.5 * s);
}

} // namespace Tamrik::BaryonSpinMats
