/*
 * Turns XML into a point source in two stages. A creator registered under the kind's name reads
 * Params and wraps them in an object; applying that object to the gauge field runs pointSource,
 * which smears a copy of the links, fills the point and displaces it. Params keeps the smearing
 * and displacement as XML groups, and the objects they describe are made anew for each source
 * built.
 */
#include "meas/sources/pt_source_const.h"

#include "actions/ferm/linop/linearop.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_params.h"

namespace Tamrik {

namespace PointQuarkSourceConstEnv {

const std::string name = "POINT_SOURCE";

namespace {

// Set by registerConstruction after the first run, even when a key was refused, so only the first
// call of registerAll can report a failure.
bool registered = false;

template <class T>
T pointSource(const Params& params, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  FennIO::cout << "Point source" << std::endl;
  SourceParams::checkSourcePoint(name, params.t_srce);
  T src;
  try {
    // Link smearing works in place and u belongs to the caller, so it gets a copy.
    Fenn::multi1d<Fenn::LatticeColorMatrix> u_smr = u;
    FennIO::cout << "Link smearing type = " << params.link_smearing.id << std::endl;
    SourceParams::smearLinks(u_smr, params.link_smearing);
    Handle<QuarkDisplacement<T>> displacement =
        SourceParams::makeDisplacement<T>(params.quark_displacement);
    // The displacement changes src in place, so the point has to be there first.
    SourceParams::pointFill(src, params.t_srce);
    (*displacement)(src, u_smr, MINUS);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": Caught Exception in source construction: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  return src;
}

} // namespace

bool registerAll() {
  // The smearings and displacements are registered before the creators, so that the ids in the XML
  // groups can be looked up when a source is built.
  return registerConstruction(
      registered, name, {LinkSmearingEnv::registerAll, QuarkDisplacementEnv::registerAll},
      createSourceConst<Fenn::LatticePropagator, Params, pointSource<Fenn::LatticePropagator>>,
      createSourceConst<Fenn::LatticeStaggeredPropagator, Params,
                        pointSource<Fenn::LatticeStaggeredPropagator>>);
}

Params::Params() : j_decay(-1), t_srce(4) {
  // The constructor gave t_srce its four entries; this sets each to 0, the origin.
  t_srce = 0;
}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  const int version = SourceParams::readVersion(paramtop, 1, 2);
  quark_displacement = SourceParams::readDisplacement(paramtop, version);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_srce", t_srce);
  link_smearing = SourceParams::readLinkSmearing(paramtop);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // Parameters read as version 1 are written as version 2 too, because the displacement is held as
  // a group whichever version supplied it.
  write(xml, "version", 2);
  write(xml, "SourceType", name);
  write(xml, "j_decay", j_decay);
  write(xml, "t_srce", t_srce);
  xml.writeXML(link_smearing.xml);
  xml.writeXML(quark_displacement.xml);
  pop(xml);
}

} // namespace PointQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, PointQuarkSourceConstEnv::Params& param) {
  param = PointQuarkSourceConstEnv::Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const PointQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
