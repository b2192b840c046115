/*
 * Multiplies the links leaving the last slice of each direction by that direction's integer
 * factor, after the periodic gauge condition has been applied. The factors come from an XML record
 * whose length is checked both when it is read and when the condition is built, so modify can
 * index four entries without a check of its own. A failed check throws a std::string and does not
 * end the job here.
 */
#include "actions/ferm/fermbcs/simple_fermbc.h"

#include "fenn/dims.h"

namespace Tamrik {

namespace {
// Entries 0..3 are used as the factors of the four directions; any other
// length is a mistake in the input that would otherwise pass unnoticed.
void checkLength(const Fenn::multi1d<int>& boundary, const char* who) {
  if (boundary.size() != Fenn::Nd) {
    throw std::string(who) + ": boundary has " + std::to_string(boundary.size()) + " entries, " +
        std::to_string(Fenn::Nd) + " are needed";
  }
}
} // namespace

namespace SimpleFermBCEnv {
const std::string name = "SIMPLE_FERMBC";
}

SimpleFermBCParams::SimpleFermBCParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "boundary", boundary);
  checkLength(boundary, "SimpleFermBCParams");
}

void read(Fenn::XMLReader& xml, const std::string& path, SimpleFermBCParams& p) {
  SimpleFermBCParams tmp(xml, path);
  // Assigned only after tmp has been read and checked, so a throw leaves p as it was.
  p.boundary = tmp.boundary;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SimpleFermBCParams& p) {
  if (path != ".") {
    Fenn::push(xml, path);
  }
  Fenn::write(xml, "FermBC", SimpleFermBCEnv::name);
  Fenn::write(xml, "boundary", p.boundary);
  if (path != ".") {
    Fenn::pop(xml);
  }
}

template <class T, class P, class Q>
SimpleFermBC<T, P, Q>::SimpleFermBC(const SimpleFermBCParams& p)
    : gaugeBC(new PeriodicGaugeBC), boundary(p.boundary) {
  checkLength(boundary, "SimpleFermBC");
}

template <class T, class P, class Q>
void SimpleFermBC<T, P, Q>::modify(Q& u) const {
  gaugeBC->modify(u);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (boundary[mu] == 1) {
      continue;
    }
    const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(mu);
    const int last = Fenn::Layout::lattSize()[mu] - 1;
    const Fenn::Integer factor(boundary[mu]);
    // With extent 8 and factor -1, the links at x = 7 change sign and those at 0 to 6 are
    // multiplied by 1.
    u[mu] = Fenn::where(x == last, factor, 1) * u[mu];
  }
}

template class SimpleFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class SimpleFermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
