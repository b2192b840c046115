#include "actions/ferm/fermacts/wilson_fermact_params_w.h"

#include "fenn/console.h"
#include "io/param_io.h"

namespace Tamrik {

namespace {
// The console prints doubles with 15 digits.
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
} // namespace

WilsonFermActParams::WilsonFermActParams() : Mass(0.0) {}

WilsonFermActParams::WilsonFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Mass = readMassOrKappa(paramtop).Mass;
  if (paramtop.count("AnisoParam") != 0) {
    read(paramtop, "AnisoParam", anisoParam);
  }
}

CloverFermActParams::CloverFermActParams() : Mass(0.0), clovCoeffR(0.0), clovCoeffT(0.0), u0(1.0) {}

CloverFermActParams::CloverFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  const MassOrKappa_t m = readMassOrKappa(paramtop);
  Mass = m.Mass;
  if (m.kappaGiven) {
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
    Fenn::write(xml, "clovCoeff", p.clovCoeffR);
  }
  Fenn::pop(xml);
}

} // namespace Tamrik
