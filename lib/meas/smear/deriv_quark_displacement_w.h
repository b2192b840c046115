#pragma once
// The 32 derivative displacements of quark propagators (keys ending in
// "-DERIV"), members of the displacement factory of LatticePropagator: each
// replaces F by a covariant derivative of F (N: rightNabla, B: rightB,
// D: rightD of displace.h, each elementary shift deriv_length links long,
// its sign that of the displacement: PLUS +, MINUS -) combined with gamma
// matrices G(n) = Gamma(n) and, for the T1, T2 and E members, a three-index
// tensor of the spatial directions, in one of three shapes:
//
//   single   P X_d F
//   sum      P sum over k of G(2^k) X_k F            (A1 and A2 members)
//   tensor   P sum over i, j of T(d, i, j) G(2^i) X_j F
//
// d = deriv_dir, P one of 1, G(15), G(8) G(15), G(8). Examples:
// RHOxNABLA_T1-DERIV with d = 0 gives G(2) N_2 F - G(4) N_1 F; A1xD_E-DERIV
// with d = 0 gives G(15) (G(1) D_0 F - G(2) D_1 F).
//
// XML: version (must be 1, otherwise the job ends), DisplacementType,
// deriv_dir (members that take a direction), deriv_length. A deriv_dir out
// of the member's range ends the job when it is applied, before F changes.
//
// Applying is collective.

#include <string>

#include "fenn/xml.h"

namespace Tamrik::DerivQuarkDisplacementEnv {

// Registers the 32 keys once; true when every key was new.
bool registerAll();

struct ParamsDir {
  ParamsDir();
  ParamsDir(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  std::string displacement_type;
  int deriv_dir;
  int deriv_length;
};

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  std::string displacement_type;
  int deriv_length;
};

void read(Fenn::XMLReader& xml, const std::string& path, ParamsDir& param);
void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const ParamsDir& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

} // namespace Tamrik::DerivQuarkDisplacementEnv
