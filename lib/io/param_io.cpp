#include "io/param_io.h"

#include <cmath>

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

namespace {
double value(const Fenn::Real& r) { return r.elem().elem().elem().elem(); }
} // namespace

void read(Fenn::XMLReader& xml, const std::string& path, IO_version_t& v) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "version", v.version);
}

// The operation order is fixed: the product first, then the reciprocal, then
// the subtraction (and the sum before the division the other way).
Fenn::Real kappaToMass(const Fenn::Real& kappa) { return Fenn::Real(1.0 / (2.0 * value(kappa)) - 4.0); }

Fenn::multi1d<Fenn::Real> kappaToMass(const Fenn::multi1d<Fenn::Real>& kappa) {
  Fenn::multi1d<Fenn::Real> mass(kappa.size());
  for (int i = 0; i < kappa.size(); ++i) {
    mass[i] = kappaToMass(kappa[i]);
  }
  return mass;
}

Fenn::Real massToKappa(const Fenn::Real& mass) { return Fenn::Real(0.5 / (4.0 + value(mass))); }

Fenn::multi1d<Fenn::Real> massToKappa(const Fenn::multi1d<Fenn::Real>& mass) {
  Fenn::multi1d<Fenn::Real> kappa(mass.size());
  for (int i = 0; i < mass.size(); ++i) {
    kappa[i] = massToKappa(mass[i]);
  }
  return kappa;
}

MassOrKappa_t readMassOrKappa(Fenn::XMLReader& paramtop) {
  MassOrKappa_t r;
  // The counts come from the broadcast reader: every node takes the same branch.
  const bool haveMass = paramtop.count("Mass") != 0;
  const bool haveKappa = paramtop.count("Kappa") != 0;
  if (haveMass) {
    Fenn::read(paramtop, "Mass", r.Mass);
    if (haveKappa) {
      FennIO::cerr << "Error: found both a Kappa and a Mass tag" << std::endl;
      Fenn::Fenn_abort(1);
    }
    // The operators scale and divide by terms of the mass: not a number
    // would surface only as a solver's breakdown.
    if (!std::isfinite(value(r.Mass))) {
      FennIO::cerr << "Error: Mass = " << value(r.Mass) << " is not a finite number" << std::endl;
      Fenn::Fenn_abort(1);
    }
  } else if (haveKappa) {
    Fenn::read(paramtop, "Kappa", r.Kappa);
    r.kappaGiven = true;
    r.Mass = kappaToMass(r.Kappa);
    // Mass = 1/(2 Kappa) - 4: a zero (or tiny) Kappa gives no finite mass,
    // and a Kappa so large that 1/(2 Kappa) vanishes beside 4 gives the mass
    // -4, whose Wilson diagonal 4 + Mass is zero.
    const double k = value(r.Kappa), m = value(r.Mass);
    if (!std::isfinite(k) || !std::isfinite(m)) {
      FennIO::cerr << "Error: Kappa = " << k << " gives no finite Mass (Mass = 1/(2 Kappa) - 4)" << std::endl;
      Fenn::Fenn_abort(1);
    }
    if (4.0 + m == 0.0) {
      FennIO::cerr << "Error: Kappa = " << k << " gives Mass = " << m
                   << ", whose Wilson diagonal 4 + Mass is zero" << std::endl;
      Fenn::Fenn_abort(1);
    }
  } else {
    FennIO::cerr << "Error: neither Mass or Kappa found" << std::endl;
    Fenn::Fenn_abort(1);
  }
  return r;
}

} // namespace Tamrik
