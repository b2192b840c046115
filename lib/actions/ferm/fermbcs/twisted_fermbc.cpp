/*
 * Reads, checks, writes and applies the twisted fermion condition. In modify a simple condition
 * first multiplies in the integer factors, then all links of each listed direction get one
 * constant phase. The phase arrays are checked when a record is read and again in the constructor,
 * so a record filled by hand is also checked before its directions are used as indices.
 * registerAll enters createFermBC in the factory under the same name that write stores, so a
 * written record leads back to this class.
 */
#include "actions/ferm/fermbcs/twisted_fermbc.h"

#include <cmath>

#include "actions/ferm/fermbcs/fermbc_factory.h"
#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"

namespace Tamrik {

namespace {

// Ends the job and does not throw, unlike the length check of the simple condition.
void refuse(const std::string& why) {
  FennIO::cerr << why << std::endl;
  Fenn::Fenn_abort(1);
}

void checkSize(const char* what, int size, int want) {
  if (size != want) {
    refuse(std::string("TwistedFermBCParams: Invalid size for ") + what + ". Should be " + std::to_string(want) +
           "  but is " + std::to_string(size));
  }
}

// The directions index the link array and the lattice extents.
void checkPhases(const Fenn::multi1d<Fenn::Real>& phases_by_pi, const Fenn::multi1d<int>& phases_dir) {
  // The sizes come first because the loop reads three entries of phases_dir. A direction named
  // twice passes.
  checkSize("phases_by_pi", phases_by_pi.size(), Fenn::Nd - 1);
  checkSize("phases_dir", phases_dir.size(), Fenn::Nd - 1);
  for (int i = 0; i < Fenn::Nd - 1; ++i) {
    if (phases_dir[i] < 0 || phases_dir[i] > Fenn::Nd - 1) {
      refuse("Invalid value in phases_dir, direction " + std::to_string(i) + " should be between 0 and " +
             std::to_string(Fenn::Nd - 1) + " but is " + std::to_string(phases_dir[i]));
    }
  }
}

SimpleFermBCParams simpleOf(const TwistedFermBCParams& p) {
  SimpleFermBCParams s;
  s.boundary = p.boundary;
  return s;
}

} // namespace

TwistedFermBCParams::TwistedFermBCParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "boundary", boundary);
  Fenn::read(paramtop, "phases_by_pi", phases_by_pi);
  Fenn::read(paramtop, "phases_dir", phases_dir);
  checkSize("boundary", boundary.size(), Fenn::Nd);
  checkPhases(phases_by_pi, phases_dir);
}

void read(Fenn::XMLReader& xml, const std::string& path, TwistedFermBCParams& p) {
  TwistedFermBCParams tmp(xml, path);
  p = tmp;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const TwistedFermBCParams& p) {
  if (path != ".") {
    Fenn::push(xml, path);
  }
  Fenn::write(xml, "FermBC", WilsonTypeTwistedFermBCEnv::name);
  Fenn::write(xml, "boundary", p.boundary);
  Fenn::write(xml, "phases_by_pi", p.phases_by_pi);
  Fenn::write(xml, "phases_dir", p.phases_dir);
  if (path != ".") {
    Fenn::pop(xml);
  }
}

template <class T>
TwistedFermBC<T>::TwistedFermBC(const TwistedFermBCParams& p)
    : phases_by_pi(p.phases_by_pi), phases_dir(p.phases_dir),
      simpleBC(new SimpleFermBC<T, GaugeLinks, GaugeLinks>(simpleOf(p))) {
  // A wrong boundary length has already thrown from the simple condition at this point; wrong
  // phase arrays end the job here.
  checkPhases(phases_by_pi, phases_dir);
}

template <class T>
void TwistedFermBC<T>::modify(GaugeLinks& u) const {
  simpleBC->modify(u);
  const double pi = 0.5 * 6.283185307179586;
  for (int i = 0; i < phases_dir.size(); ++i) {
    const int d = phases_dir[i];
    const double L = static_cast<double>(Fenn::Layout::lattSize()[d]);
    // A phase of 0.5 with L = 4 gives pi/8 per link, and the four links of a line multiply to
    // pi/2.
    const double arg = (phases_by_pi[i].elem().elem().elem().elem() * pi) / L;
    const Fenn::Complex phase = Fenn::cmplx(Fenn::Real(std::cos(arg)), Fenn::Real(std::sin(arg)));
    u[d] = phase * u[d];
  }
}

template class TwistedFermBC<Fenn::LatticeFermion>;

namespace WilsonTypeTwistedFermBCEnv {
namespace {
bool registered = false;
}
const std::string name = "TWISTED_FERMBC";

FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermBC(Fenn::XMLReader& xml, const std::string& path) {
  // The caller receives a raw pointer to a new object and has to take ownership of it.
  return new TwistedFermBC<Fenn::LatticeFermion>(TwistedFermBCParams(xml, path));
}

bool registerAll() { return registerOnce(registered, TheFermBCFactory::Instance(), name, createFermBC); }
} // namespace WilsonTypeTwistedFermBCEnv

} // namespace Tamrik
