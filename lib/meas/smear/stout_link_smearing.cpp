/*
 * Reads, writes and registers the stout smearing record and applies it to a gauge field. A record
 * starts from defaults and is then overridden from XML; createSource wraps it in a LinkSmear,
 * whose operator() gives smearSweeps a test for the directions to update and a function that
 * computes one direction's new links.
 */
#include "meas/smear/stout_link_smearing.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/smear/link_sweeps.h"
#include "meas/smear/smear_params.h"
#include "meas/smear/stout_smear.h"

namespace Tamrik::StoutLinkSmearingEnv {

namespace {
bool registered = false;
}

const std::string name = "STOUT_SMEAR";

Params::Params() : link_smear_fact(0.0), link_smear_num(0), smear_dirs(Fenn::Nd) {
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    smear_dirs[mu] = true;
  }
}

// The delegated constructor has already set Nd true flags, so version 2 needs to clear only one of
// them.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  int version = 2;
  if (paramtop.count("version") > 0) {
    Fenn::read(paramtop, "version", version);
  }
  switch (version) {
  case 2: {
    int no_smear_dir = 0;
    Fenn::read(paramtop, "no_smear_dir", no_smear_dir);
    // It indexes the flags: a value outside 0..3 has no meaning here.
    SmearParams::checkDirection(name, "no_smear_dir", no_smear_dir);
    // For example no_smear_dir = 3 gives true, true, true, false, which is also what writeXML puts
    // out as smear_dirs.
    smear_dirs[no_smear_dir] = false;
    break;
  }
  case 3:
    Fenn::read(paramtop, "smear_dirs", smear_dirs);
    // The list may come with any length, while the flags are later indexed by every direction.
    if (smear_dirs.size() != Fenn::Nd) {
      throw name + ": smear_dirs holds " + std::to_string(smear_dirs.size()) +
          " flags, 4 are needed";
    }
    break;
  default:
    FennIO::cerr << name << ": Input version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  Fenn::read(paramtop, "link_smear_num", link_smear_num);
  Fenn::read(paramtop, "link_smear_fact", link_smear_fact);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 3);
  write(xml, "LinkSmearingType", name);
  write(xml, "link_smear_num", link_smear_num);
  write(xml, "link_smear_fact", link_smear_fact);
  write(xml, "smear_dirs", smear_dirs);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

LinkSmearing* createSource(Fenn::XMLReader& xml, const std::string& path) {
  return new LinkSmear(Params(xml, path));
}

bool registerAll() {
  return registerLinkSmearing(registered, name, createSource);
}

} // namespace Tamrik::StoutLinkSmearingEnv

namespace Tamrik {

template <>
void ParamsLinkSmear<StoutLinkSmearingEnv::Params>::operator()(
    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const {
  // A count of zero or less leaves u as it is and prints nothing.
  if (params.link_smear_num <= 0) {
    return;
  }
  FennIO::cout << "Stout Smear gauge field" << std::endl;
  LinkSweeps::smearSweeps(
      u, params.link_smear_num, [&](int mu) { return bool(params.smear_dirs[mu]); },
      [&](const LinkSweeps::Gauge& current, Fenn::LatticeColorMatrix& next, int mu) {
        // The flags act twice: above they pick the links to update, here they pick the staple
        // directions, so an unsmeared direction also contributes no staples to the others.
        stout_smear(next, current, mu, params.link_smear_fact, params.smear_dirs);
      });
  FennIO::cout << "Gauge field Stout-smeared!" << std::endl;
}

} // namespace Tamrik
