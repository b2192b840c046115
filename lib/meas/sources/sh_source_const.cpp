/*
 * Builds a point source and spreads it with a quark smearing and a displacement, in an order the
 * parameters choose. Both steps use one smeared copy of the links, so the links are smeared before
 * anything else. The creators registered here read Params from XML, and shellSource runs when the
 * resulting object is applied to a gauge field.
 */
#include "meas/sources/sh_source_const.h"

#include "actions/ferm/linop/linearop.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/quark_smearing_aggregate.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_params.h"

namespace Tamrik {

namespace ShellQuarkSourceConstEnv {

const std::string name = "SHELL_SOURCE";

namespace {

bool registered = false;

template <class T>
T shellSource(const Params& params, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  FennIO::cout << "Shell source" << std::endl;
  SourceParams::checkSourcePoint(name, params.t_srce);
  T src;
  try {
    // The copy keeps the caller's links unsmeared; both steps below read it.
    Fenn::multi1d<Fenn::LatticeColorMatrix> u_smr = u;
    FennIO::cout << "Link smearing type = " << params.link_smearing.id << std::endl;
    SourceParams::smearLinks(u_smr, params.link_smearing);
    FennIO::cout << "Quark smearing type = " << params.quark_smearing.id << std::endl;
    // The smearing and the displacement are made before src is filled, so an error in making
    // either one is reported before any work on the field.
    Handle<QuarkSmearing<T>> smearing = SourceParams::makeQuarkSmearing<T>(params.quark_smearing);
    FennIO::cout << "Displacement type = " << params.quark_displacement.id << std::endl;
    Handle<QuarkDisplacement<T>> displacement =
        SourceParams::makeDisplacement<T>(params.quark_displacement);
    SourceParams::pointFill(src, params.t_srce);
    // The two steps do not commute in general, so the flag changes the source. When true, the
    // point is displaced and then smeared around its new place; when false, the smeared shape is
    // displaced.
    if (params.quark_smear_lastP) {
      (*displacement)(src, u_smr, MINUS);
      (*smearing)(src, u_smr);
    } else {
      (*smearing)(src, u_smr);
      (*displacement)(src, u_smr, MINUS);
    }
  } catch (const std::string& e) {
    // Only errors thrown as std::string are reported here; other exception types pass through to
    // the caller.
    FennIO::cerr << name << ": Caught Exception smearing: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  return src;
}

} // namespace

bool registerAll() {
  // All three dependency groups are registered first, since the XML may name a product from any of
  // them. The propagator and the staggered propagator share one key in separate factories.
  return registerConstruction(
      registered, name,
      {LinkSmearingEnv::registerAll, QuarkSmearingEnv::registerAll,
       QuarkDisplacementEnv::registerAll},
      createSourceConst<Fenn::LatticePropagator, Params, shellSource<Fenn::LatticePropagator>>,
      createSourceConst<Fenn::LatticeStaggeredPropagator, Params,
                        shellSource<Fenn::LatticeStaggeredPropagator>>);
}

Params::Params() : quark_smear_lastP(true), j_decay(-1), t_srce(4) {
  t_srce = 0;
}

// The flag is set here because versions 1 and 2 leave it unread; they therefore displace first and
// smear last.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : quark_smear_lastP(true) {
  Fenn::XMLReader paramtop(xml, path);
  const int version = SourceParams::readVersion(paramtop, 1, 3);
  if (version == 3) {
    Fenn::read(paramtop, "quark_smear_lastP", quark_smear_lastP);
  }
  quark_displacement = SourceParams::readDisplacement(paramtop, version);
  // The text of wvf_kind becomes the group's id, which selects the quark smearing at build time.
  quark_smearing = readXMLGroup(paramtop, "SmearingParam", "wvf_kind");
  link_smearing = SourceParams::readLinkSmearing(paramtop);
  Fenn::read(paramtop, "t_srce", t_srce);
  Fenn::read(paramtop, "j_decay", j_decay);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // Older input is written as version 3 with quark_smear_lastP true, which keeps its order of
  // steps when read again.
  write(xml, "version", 3);
  write(xml, "SourceType", name);
  xml.writeXML(quark_smearing.xml);
  xml.writeXML(quark_displacement.xml);
  xml.writeXML(link_smearing.xml);
  write(xml, "t_srce", t_srce);
  write(xml, "j_decay", j_decay);
  write(xml, "quark_smear_lastP", quark_smear_lastP);
  pop(xml);
}

} // namespace ShellQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, ShellQuarkSourceConstEnv::Params& param) {
  param = ShellQuarkSourceConstEnv::Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const ShellQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
