#pragma once
// The parameter records of the Wilson and clover actions, read from the
// action's XML group and handed to the operators.
//
//   WilsonFermActParams  Mass (or Kappa, converted to 1/(2 Kappa) - 4) and
//                        the optional AnisoParam group
//   CloverFermActParams  the same with u0 (default 1) and the clover
//                        coefficients: clovCoeff when isotropic (both
//                        coefficients), clovCoeffR and clovCoeffT when
//                        anisotropic
//
// Exactly one of Mass and Kappa: both or neither prints "Error: found both a
// Kappa and a Mass tag" or "Error: neither Mass or Kappa found" and ends the
// job with status 1. So do a Mass that is not finite, a Kappa that gives
// none, and a mass that makes the diagonal term 1 + 3 nu/xi_0 + Mass (4 +
// Mass when isotropic) zero, each message naming the key given. An
// AnisoParam with t_dir outside 0..3 or xi_0 or nu not positive ends the job
// likewise. Other missing or malformed keys throw the
// XML reader's std::string. Reading is collective (the XML reader); writing
// is local.

#include <string>

#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "io/aniso_io.h"

namespace Tamrik {

struct WilsonFermActParams {
  WilsonFermActParams();
  WilsonFermActParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::Real Mass;
  AnisoParam_t anisoParam;
};

struct CloverFermActParams {
  CloverFermActParams();
  // Prints "Kappa is ... Mass is ..." when Kappa was given, "u0 is ..."
  // when u0 was not, and the three coefficient lines when isotropic.
  CloverFermActParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::Real Mass;
  Fenn::Real clovCoeffR;
  Fenn::Real clovCoeffT;
  Fenn::Real u0;
  AnisoParam_t anisoParam;
};

void read(Fenn::XMLReader& xml, const std::string& path, WilsonFermActParams& p);
void read(Fenn::XMLReader& xml, const std::string& path, CloverFermActParams& p);
// Mass, then the AnisoParam group only when anisotropic.
void write(Fenn::XMLWriter& xml, const std::string& path, const WilsonFermActParams& p);
// Mass, u0, then AnisoParam, clovCoeffR and clovCoeffT when anisotropic, or
// clovCoeff alone.
void write(Fenn::XMLWriter& xml, const std::string& path, const CloverFermActParams& p);

} // namespace Tamrik
