#include "util/gauge/stag_phases_s.h"

#include <vector>

#include "fenn/init.h"
#include "fenn/layout.h"

namespace Tamrik::StagPhases {

namespace {
// +1 where the sum of the coordinates of directions [first, last) is even.
void signOf(Fenn::LatticeInteger& dest, const Fenn::multi1d<Fenn::LatticeInteger>& x, int first,
            int last) {
  Fenn::LatticeInteger s = 0;
  for (int nu = first; nu < last; ++nu) {
    Fenn::LatticeInteger t = s + x[nu];
    s = t;
  }
  dest = Fenn::where(s % 2 == 0, Fenn::Integer(1), Fenn::Integer(-1));
}

// What the tables depend on: a program (or a test) that lays out another
// lattice must not read tables sized for the old one.
std::vector<int> layoutKey() {
  std::vector<int> k;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    k.push_back(Fenn::Layout::lattSize()[mu]);
    k.push_back(Fenn::Layout::subgridLattSize()[mu]);
    k.push_back(Fenn::Layout::logicalSize()[mu]);
    k.push_back(Fenn::Layout::nodeCoord()[mu]);
  }
  return k;
}

std::vector<int> alphaKey, betaKey;

void coordinates(Fenn::multi1d<Fenn::LatticeInteger>& x) {
  x.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    x[mu] = Fenn::Layout::latticeCoordinate(mu);
  }
}
} // namespace

Fenn::multi1d<Fenn::LatticeInteger> alphaClass::phases;
bool alphaClass::initP = false;
Fenn::multi1d<Fenn::LatticeInteger> betaClass::phases;
bool betaClass::initP = false;

void alphaClass::init() {
  Fenn::multi1d<Fenn::LatticeInteger> x;
  coordinates(x);
  phases.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    signOf(phases[mu], x, 0, mu);
  }
}

void betaClass::init() {
  Fenn::multi1d<Fenn::LatticeInteger> x;
  coordinates(x);
  phases.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    signOf(phases[mu], x, mu + 1, Fenn::Nd);
  }
}

const Fenn::LatticeInteger& alphaClass::alpha(int mu) {
  if (!initP || alphaKey != layoutKey()) {
    init();
    initP = true;
    alphaKey = layoutKey();
  }
  return phases[mu];
}

const Fenn::LatticeInteger& betaClass::beta(int mu) {
  if (!initP || betaKey != layoutKey()) {
    init();
    initP = true;
    betaKey = layoutKey();
  }
  return phases[mu];
}

} // namespace Tamrik::StagPhases
