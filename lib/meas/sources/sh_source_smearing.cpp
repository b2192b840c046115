#include "meas/sources/sh_source_smearing.h"

#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/quark_smearing_aggregate.h"
#include "meas/sources/smearing_kinds.h"

namespace Tamrik {

namespace ShellQuarkSourceSmearingEnv {

const std::string name = "SHELL_SOURCE";

SourceParams::Steps stepsOf(const Params& p) {
  return {&p.quark_smearing, &p.quark_displacement, !p.quark_smear_lastP, MINUS};
}

namespace {

bool registered = false;

template <class T> using SourceSmearing = SourceParams::Smearing<T, Params>;

template <class T>
QuarkSourceSink<T>* create(Fenn::XMLReader& xml, const std::string& path,
                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  return new SourceSmearing<T>(Params(xml, path), u, name, ": Caught Exception smearing: ", nullptr);
}

} // namespace

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = LinkSmearingEnv::registerAll() && success;
  success = QuarkSmearingEnv::registerAll() && success;
  success = QuarkDisplacementEnv::registerAll() && success;
  success = ThePropSourceSmearingFactory::Instance().registerObject(name, create<Fenn::LatticePropagator>) && success;
  success = TheStagPropSourceSmearingFactory::Instance().registerObject(name, create<Fenn::LatticeStaggeredPropagator>) &&
            success;
  success = TheFermSourceSmearingFactory::Instance().registerObject(name, create<Fenn::LatticeFermion>) && success;
  registered = true;
  return success;
}

Params::Params() : quark_smear_lastP(true), j_decay(-1) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) : quark_smear_lastP(true) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version < 1 || version > 3) {
    SourceParams::unsupportedVersion(version);
  }
  if (version == 3) {
    Fenn::read(paramtop, "quark_smear_lastP", quark_smear_lastP);
  }
  quark_displacement = SourceParams::readDisplacement(paramtop, version);
  quark_smearing = readXMLGroup(paramtop, "SmearingParam", "wvf_kind");
  link_smearing = SourceParams::readLinkSmearing(paramtop);
  Fenn::read(paramtop, "j_decay", j_decay);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 3);
  write(xml, "SourceType", name);
  xml.writeXML(quark_smearing.xml);
  xml.writeXML(quark_displacement.xml);
  xml.writeXML(link_smearing.xml);
  write(xml, "j_decay", j_decay);
  write(xml, "quark_smear_lastP", quark_smear_lastP);
  pop(xml);
}

} // namespace ShellQuarkSourceSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path, ShellQuarkSourceSmearingEnv::Params& param) {
  param = ShellQuarkSourceSmearingEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const ShellQuarkSourceSmearingEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
