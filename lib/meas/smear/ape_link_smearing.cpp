/*
 * Smears gauge links by repeated APE steps as a member of the link-smearing factory. The factory
 * function parses a record into Params and wraps it in a LinkSmear, whose operator() runs the
 * sweeps over the links in place. LinkSweeps::smearSweeps drives the sweeps and directions, and
 * APE_Smear computes each new link field.
 */
#include "meas/smear/ape_link_smearing.h"

#include "fenn/console.h"
#include "meas/smear/ape_smear.h"
#include "meas/smear/link_sweeps.h"
#include "meas/smear/smear_params.h"

namespace Tamrik::APELinkSmearingEnv {

namespace {
bool registered = false;
}

const std::string name = "APE_SMEAR";

Params::Params()
    : link_smear_num(0), link_smear_fact(0.0), no_smear_dir(-1), BlkMax(100), BlkAccu(1.0e-5) {}

// Delegating to the default constructor first is what gives a version 1 record its BlkMax of 100
// and BlkAccu of 1e-5, as the switch reads them for version 2 only.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  int version = 1;
  if (paramtop.count("version") != 0) {
    Fenn::read(paramtop, "version", version);
  }
  switch (version) {
  case 1:
    break;
  case 2:
    Fenn::read(paramtop, "BlkMax", BlkMax);
    Fenn::read(paramtop, "BlkAccu", BlkAccu);
    break;
  default:
    SmearParams::unsupportedVersion(version);
  }
  Fenn::read(paramtop, "link_smear_num", link_smear_num);
  Fenn::read(paramtop, "link_smear_fact", link_smear_fact);
  Fenn::read(paramtop, "no_smear_dir", no_smear_dir);
  // Checked at parse time, so a bad direction is refused before any links are touched.
  SmearParams::checkDirectionOrNone(name, "no_smear_dir", no_smear_dir);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 2);
  write(xml, "LinkSmearingType", name);
  write(xml, "link_smear_num", link_smear_num);
  write(xml, "link_smear_fact", link_smear_fact);
  write(xml, "no_smear_dir", no_smear_dir);
  write(xml, "BlkMax", BlkMax);
  write(xml, "BlkAccu", BlkAccu);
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

} // namespace Tamrik::APELinkSmearingEnv

namespace Tamrik {

template <>
void ParamsLinkSmear<APELinkSmearingEnv::Params>::operator()(
    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const {
  // A count of zero or less leaves the links unchanged and prints nothing.
  if (params.link_smear_num <= 0) {
    return;
  }
  FennIO::cout << "APE Smear gauge field" << std::endl;
  // The predicate picks the directions to smear. With no_smear_dir = 3 it accepts 0, 1 and 2; with
  // -1 it accepts all four. The same value goes on to APE_Smear, which then also leaves out the
  // staples in that direction.
  LinkSweeps::smearSweeps(
      u, params.link_smear_num, [&](int mu) { return mu != params.no_smear_dir; },
      [&](const LinkSweeps::Gauge& current, Fenn::LatticeColorMatrix& next, int mu) {
        APE_Smear(current, next, mu, 0, params.link_smear_fact, params.BlkAccu, params.BlkMax,
                  params.no_smear_dir);
      });
  FennIO::cout << "Gauge field APE-smeared!" << std::endl;
}

} // namespace Tamrik
