/*
 * Makes the shell sink smearing available under its factory name for three field types. Params
 * gathers three XML groups (quark smearing, displacement, links) and the order flag, and create()
 * hands them with the links to the shared SourceParams::Smearing template. stepsOf() describes the
 * sequence to apply, and writeXML() turns the parameters back into a record.
 */
#include "meas/sinks/sh_sink_smearing.h"

#include <type_traits>

#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/quark_smearing_aggregate.h"
#include "meas/sources/smearing_kinds.h"

namespace Tamrik {

namespace ShellQuarkSinkSmearingEnv {

const std::string name = "SHELL_SINK";

// Every field type, the fermion included, takes the order the record gives.
SourceParams::Steps stepsOf(const Params& p) {
  // Both groups are passed by pointer into p, so p has to outlive the result. PLUS is the sign of
  // the displacement.
  return {&p.quark_smearing, &p.quark_displacement, p.quark_smear_firstP, PLUS};
}

namespace {

bool registered = false;

template <class T> using SinkSmear = SourceParams::Smearing<T, Params>;

template <class T>
QuarkSourceSink<T>* create(Fenn::XMLReader& xml, const std::string& path,
                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // The fermion version passes a null banner, the propagator types a text.
  const char* banner = std::is_same_v<T, Fenn::LatticeFermion> ? nullptr : "Shell sink";
  return new SinkSmear<T>(Params(xml, path), u, name, ": Caught Exception smearing: ", banner);
}

} // namespace

bool registerAll() {
  return SourceParams::registerSmearing(
      registered, name,
      {LinkSmearingEnv::registerAll, QuarkSmearingEnv::registerAll,
       QuarkDisplacementEnv::registerAll},
      create<Fenn::LatticePropagator>, create<Fenn::LatticeStaggeredPropagator>,
      create<Fenn::LatticeFermion>);
}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  const int version = SourceParams::readVersion(paramtop, 1, 3);
  // Versions 1 and 2 cannot state the order, so they smear before displacing. The value is set
  // here because the read below happens for version 3 only.
  quark_smear_firstP = true;
  if (version == 3) {
    Fenn::read(paramtop, "quark_smear_firstP", quark_smear_firstP);
  }
  quark_displacement = SourceParams::readDisplacement(paramtop, version);
  quark_smearing = readXMLGroup(paramtop, "SmearingParam", "wvf_kind");
  link_smearing = SourceParams::readLinkSmearing(paramtop);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // Version 3 is the one that carries quark_smear_firstP, so an older record is written back with
  // its implied order spelled out.
  write(xml, "version", 3);
  write(xml, "SinkType", name);
  xml.writeXML(quark_smearing.xml);
  xml.writeXML(quark_displacement.xml);
  xml.writeXML(link_smearing.xml);
  write(xml, "quark_smear_firstP", quark_smear_firstP);
  pop(xml);
}

} // namespace ShellQuarkSinkSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path, ShellQuarkSinkSmearingEnv::Params& param) {
  param = ShellQuarkSinkSmearingEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const ShellQuarkSinkSmearingEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
