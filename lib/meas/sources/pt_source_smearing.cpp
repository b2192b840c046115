/*
 * Supplies the point kind's parameters and step list to the shared Smearing template. The links
 * are smeared in that template's constructor; each later application asks stepsOf what to do and
 * displaces the field with the stored links.
 */
#include "meas/sources/pt_source_smearing.h"

#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/sources/smearing_kinds.h"

namespace Tamrik {

namespace PointQuarkSourceSmearingEnv {

const std::string name = "POINT_SOURCE";

// Smearing finds this function by argument-dependent lookup on Params, so it must stay in the
// namespace of Params and outside the unnamed one. The result points into p and must not outlive
// it.
SourceParams::Steps stepsOf(const Params& p) {
  // With a null quark smearing the flag true has no effect: the displacement is the sole step.
  return {nullptr, &p.quark_displacement, true, MINUS};
}

namespace {

bool registered = false;

template <class T> using SourceSmear = SourceParams::Smearing<T, Params>;

template <class T>
QuarkSourceSink<T>* create(Fenn::XMLReader& xml, const std::string& path,
                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // The null banner keeps the application silent except for errors. The phrase is stored as a bare
  // pointer, which a string literal outlives.
  return new SourceSmear<T>(Params(xml, path), u, name, ": Caught Exception smearing: ", nullptr);
}

} // namespace

bool registerAll() {
  // These factories are separate from the construction ones, so POINT_SOURCE can be a key in both,
  // but they are shared with the sink smearings, whose keys must differ.
  return SourceParams::registerSmearing(
      registered, name, {LinkSmearingEnv::registerAll, QuarkDisplacementEnv::registerAll},
      create<Fenn::LatticePropagator>, create<Fenn::LatticeStaggeredPropagator>,
      create<Fenn::LatticeFermion>);
}

Params::Params() : j_decay(-1) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  const int version = SourceParams::readVersion(paramtop, 1, 2);
  quark_displacement = SourceParams::readDisplacement(paramtop, version);
  Fenn::read(paramtop, "j_decay", j_decay);
  link_smearing = SourceParams::readLinkSmearing(paramtop);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 2);
  write(xml, "SourceType", name);
  write(xml, "j_decay", j_decay);
  xml.writeXML(link_smearing.xml);
  xml.writeXML(quark_displacement.xml);
  pop(xml);
}

} // namespace PointQuarkSourceSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          PointQuarkSourceSmearingEnv::Params& param) {
  param = PointQuarkSourceSmearingEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PointQuarkSourceSmearingEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
