/*
 * Describes the shell kind to the shared Smearing template, which does the work. Creating a
 * smearing reads Params and smears a private copy of the links once; each application then calls
 * stepsOf and makes the quark smearing and displacement afresh before changing the field.
 */
#include "meas/sources/sh_source_smearing.h"

#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/quark_smearing_aggregate.h"
#include "meas/sources/smearing_kinds.h"

namespace Tamrik {

namespace ShellQuarkSourceSmearingEnv {

const std::string name = "SHELL_SOURCE";

// Called by Smearing through argument-dependent lookup, so it has to share the namespace of
// Params. The pointers refer to members of p; Smearing passes its own stored parameters, which
// live as long as it does.
SourceParams::Steps stepsOf(const Params& p) {
  // The flag is inverted because Steps asks whether smearing comes first: quark_smear_lastP true
  // gives smear_first false, so the displacement runs before the smearing.
  return {&p.quark_smearing, &p.quark_displacement, !p.quark_smear_lastP, MINUS};
}

namespace {

bool registered = false;

template <class T> using SourceSmearing = SourceParams::Smearing<T, Params>;

template <class T>
QuarkSourceSink<T>* create(Fenn::XMLReader& xml, const std::string& path,
                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // Params is a temporary that Smearing copies. A null banner turns off the type messages, leaving
  // only the error line, which starts with the key and this phrase.
  return new SourceSmearing<T>(Params(xml, path), u, name,
                               ": Caught Exception smearing: ", nullptr);
}

} // namespace

bool registerAll() {
  // Each field type has its own factory, so the one key serves all three creators.
  return SourceParams::registerSmearing(
      registered, name,
      {LinkSmearingEnv::registerAll, QuarkSmearingEnv::registerAll,
       QuarkDisplacementEnv::registerAll},
      create<Fenn::LatticePropagator>, create<Fenn::LatticeStaggeredPropagator>,
      create<Fenn::LatticeFermion>);
}

Params::Params() : quark_smear_lastP(true), j_decay(-1) {}

// Versions 1 and 2 carry no flag and keep this true, the same order that SHELL_SOURCE uses when it
// builds a source.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : quark_smear_lastP(true) {
  Fenn::XMLReader paramtop(xml, path);
  const int version = SourceParams::readVersion(paramtop, 1, 3);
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
  // The version must be 3 because the flag written below is read back only for that version.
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

void read(Fenn::XMLReader& xml, const std::string& path,
          ShellQuarkSourceSmearingEnv::Params& param) {
  param = ShellQuarkSourceSmearingEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const ShellQuarkSourceSmearingEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
