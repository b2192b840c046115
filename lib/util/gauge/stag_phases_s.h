#pragma once
// The staggered sign fields, one LatticeInteger of +1/-1 per direction:
//
//   alpha(mu)(x) = (-1)^(x_0 + ... + x_{mu-1})   carried by the staggered links
//   beta(mu)(x)  = (-1)^(x_{mu+1} + ... + x_3)   used by the correlators
//
// Each table is built on first use (after the layout exists) and kept until
// another lattice is laid out; the calls are local. mu must be a direction 0..3.

#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik::StagPhases {

class alphaClass {
public:
  static const Fenn::LatticeInteger& alpha(int mu);
  static void init();

private:
  static Fenn::multi1d<Fenn::LatticeInteger> phases;
  static bool initP;
};

class betaClass {
public:
  static const Fenn::LatticeInteger& beta(int mu);
  static void init();

private:
  static Fenn::multi1d<Fenn::LatticeInteger> phases;
  static bool initP;
};

inline const Fenn::LatticeInteger& alpha(int mu) {
  return alphaClass::alpha(mu);
}
inline const Fenn::LatticeInteger& beta(int mu) {
  return betaClass::beta(mu);
}

} // namespace Tamrik::StagPhases
