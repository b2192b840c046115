/*
 * Reads and writes the Wilson and clover parameter records. Each reading constructor takes the
 * mass first, from either key, then the optional anisotropy, and only then tests the diagonal
 * term, which depends on both. The clover constructor goes on to the coefficients, whose keys
 * depend on the anisotropy flag. The writers follow the same flag, so their output can be read
 * back by the constructors.
 */
#include "actions/ferm/fermacts/wilson_fermact_params_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "io/param_io.h"

namespace Tamrik {

namespace {
// The console prints doubles with 15 digits.
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// The site-diagonal term of the Wilson and clover matrices, 1 + 3 nu/xi_0 +
// Mass (4 + Mass when isotropic), is what the even-odd operators divide by
// and what the clover factorisation starts from: zero is refused here,
// naming the key that gave the mass, before it ends in a solver's
// breakdown.
void checkDiagonal(const MassOrKappa_t& m, const Fenn::Real& mass, const AnisoParam_t& a) {
  // With anisoP false, nu and xi_0 are ignored and the sum is 4 + Mass, zero at Mass = -4. With nu
  // = 1 and xi_0 = 4 the ratio is 0.25 and the sum is 1.75 + Mass, zero at -1.75.
  const double ff = a.anisoP ? value(a.nu) / value(a.xi_0) : 1.0;
  if ((1 + 3 * ff) + value(mass) != 0.0) {
    return;
  }
  // A huge Kappa can end here in the isotropic case: 1e20 gives 5e-21 - 4, which rounds to -4.
  if (m.kappaGiven) {
    FennIO::cerr << "Error: Kappa = " << value(m.Kappa) << " gives Mass = " << value(mass) << ", which ";
  } else {
    FennIO::cerr << "Error: Mass = " << value(mass) << " ";
  }
  FennIO::cerr << "makes the Wilson diagonal 1 + 3 nu/xi_0 + Mass zero" << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

WilsonFermActParams::WilsonFermActParams() : Mass(0.0) {}

WilsonFermActParams::WilsonFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  // The whole result is kept, not just the mass, because checkDiagonal needs to know which key was
  // given.
  const MassOrKappa_t m = readMassOrKappa(paramtop);
  Mass = m.Mass;
  if (paramtop.count("AnisoParam") != 0) {
    read(paramtop, "AnisoParam", anisoParam);
  }
  checkDiagonal(m, Mass, anisoParam);
}

CloverFermActParams::CloverFermActParams() : Mass(0.0), clovCoeffR(0.0), clovCoeffT(0.0), u0(1.0) {}

CloverFermActParams::CloverFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  const MassOrKappa_t m = readMassOrKappa(paramtop);
  Mass = m.Mass;
  if (m.kappaGiven) {
    // For example, Kappa = 0.125 gives Mass = 1/0.25 - 4 = 0.
    FennIO::cout << "Kappa is " << value(m.Kappa) << "  Mass is " << value(Mass) << std::endl;
  }
  if (paramtop.count("u0") != 0) {
    Fenn::read(paramtop, "u0", u0);
  } else {
    u0 = 1.0;
    FennIO::cout << "u0 is " << value(u0) << std::endl;
  }
  if (paramtop.count("AnisoParam") != 0) {
    read(paramtop, "AnisoParam", anisoParam);
  }
  checkDiagonal(m, Mass, anisoParam);
  // The flag decides, not the presence of the group: an AnisoParam with anisoP false still needs
  // clovCoeff.
  if (anisoParam.anisoP) {
    Fenn::read(paramtop, "clovCoeffR", clovCoeffR);
    Fenn::read(paramtop, "clovCoeffT", clovCoeffT);
  } else {
    Fenn::Real c;
    Fenn::read(paramtop, "clovCoeff", c);
    clovCoeffR = c;
    clovCoeffT = c;
    FennIO::cout << "clovCoeff=" << value(c) << std::endl;
    FennIO::cout << "clovCoeffR=" << value(clovCoeffR) << std::endl;
    FennIO::cout << "clovCOeffT=" << value(clovCoeffT) << std::endl;
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, WilsonFermActParams& p) {
  p = WilsonFermActParams(xml, path);
}

void read(Fenn::XMLReader& xml, const std::string& path, CloverFermActParams& p) {
  p = CloverFermActParams(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const WilsonFermActParams& p) {
  Fenn::push(xml, path);
  // A mass given as Kappa is written as Mass, so the output never holds both keys.
  Fenn::write(xml, "Mass", p.Mass);
  if (p.anisoParam.anisoP) {
    write(xml, "AnisoParam", p.anisoParam);
  }
  Fenn::pop(xml);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const CloverFermActParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "Mass", p.Mass);
  Fenn::write(xml, "u0", p.u0);
  if (p.anisoParam.anisoP) {
    write(xml, "AnisoParam", p.anisoParam);
    Fenn::write(xml, "clovCoeffR", p.clovCoeffR);
    Fenn::write(xml, "clovCoeffT", p.clovCoeffT);
  } else {
    // The isotropic constructor sets both coefficients to the same value, so one of them is
    // enough; a record filled in by other code must keep them equal.
    Fenn::write(xml, "clovCoeff", p.clovCoeffR);
  }
  Fenn::pop(xml);
}

} // namespace Tamrik
