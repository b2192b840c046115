/*
 * Makes the point sink smearing available under its factory name for three field types. A record
 * is parsed into Params, and create() passes that with the links and the error text to the shared
 * SourceParams::Smearing template. stepsOf() describes the work as a displacement alone, and
 * writeXML() turns the parameters back into a record.
 */
#include "meas/sinks/pt_sink_smearing.h"

#include <type_traits>

#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/sources/smearing_kinds.h"

namespace Tamrik {

namespace PointQuarkSinkSmearingEnv {

const std::string name = "POINT_SINK";

// The null first entry means that there is no quark smearing, so the order flag after the
// displacement has nothing to order. The result points into p, which has to outlive it.
SourceParams::Steps stepsOf(const Params& p) {
  return {nullptr, &p.quark_displacement, true, PLUS};
}

namespace {

bool registered = false;

template <class T> using SinkSmear = SourceParams::Smearing<T, Params>;

template <class T>
QuarkSourceSink<T>* create(Fenn::XMLReader& xml, const std::string& path,
                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // Only the two propagator types get a banner; the fermion version passes null.
  const char* banner = std::is_same_v<T, Fenn::LatticeFermion> ? nullptr : "Point sink";
  return new SinkSmear<T>(Params(xml, path), u, name,
                          ": Caught Exception in displacement: ", banner);
}

} // namespace

bool registerAll() {
  return SourceParams::registerSmearing(
      registered, name, {LinkSmearingEnv::registerAll, QuarkDisplacementEnv::registerAll},
      create<Fenn::LatticePropagator>, create<Fenn::LatticeStaggeredPropagator>,
      create<Fenn::LatticeFermion>);
}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  const int version = SourceParams::readVersion(paramtop, 1, 2);
  quark_displacement = SourceParams::readDisplacement(paramtop, version);
  link_smearing = SourceParams::readLinkSmearing(paramtop);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // The displacement is held as a group whatever version was read, so a version 1 record is
  // written back as version 2.
  write(xml, "version", 2);
  write(xml, "SinkType", name);
  xml.writeXML(link_smearing.xml);
  xml.writeXML(quark_displacement.xml);
  pop(xml);
}

} // namespace PointQuarkSinkSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path, PointQuarkSinkSmearingEnv::Params& param) {
  param = PointQuarkSinkSmearingEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PointQuarkSinkSmearingEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
