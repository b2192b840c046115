#pragma once
// Small parameter pieces of the fermion actions and propagator records: the
// version record IO_version_t, the conversions between the Wilson hopping
// parameter kappa and the bare mass m = 1/(2 kappa) - Nd, and the reading of
// a mass given either as Mass or as Kappa.
//
// The readers are collective (the XML reader); the conversions are local.

#include <string>

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

struct IO_version_t {
  int version = 0;
};

// "version" (int, required) of the element at path.
void read(Fenn::XMLReader& xml, const std::string& path, IO_version_t& v);

// 1/(2 kappa) - 4, and 0.5/(4 + mass); no check (kappa 0 gives infinity).
Fenn::Real kappaToMass(const Fenn::Real& kappa);
Fenn::multi1d<Fenn::Real> kappaToMass(const Fenn::multi1d<Fenn::Real>& kappa);
Fenn::Real massToKappa(const Fenn::Real& mass);
Fenn::multi1d<Fenn::Real> massToKappa(const Fenn::multi1d<Fenn::Real>& mass);

// The mass of an action group read by paramtop: exactly one of "Mass" and
// "Kappa" must be present (count not 0). Both present prints "Error: found
// both a Kappa and a Mass tag", neither "Error: neither Mass or Kappa found",
// and the job ends with status 1 on every node; so does a Mass that is not
// finite ("Error: Mass = ... is not a finite number") and a Kappa that gives
// no finite mass or the mass -4 (the Wilson diagonal 4 + Mass zero), each
// named with its value. kappaGiven tells which form was read and kappa holds
// the value read in that case.
struct MassOrKappa_t {
  Fenn::Real Mass;
  bool kappaGiven = false;
  Fenn::Real Kappa;
};
MassOrKappa_t readMassOrKappa(Fenn::XMLReader& paramtop);

} // namespace Tamrik
