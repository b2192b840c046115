/*
 * Makes HYP smearing of gauge links available by name through the link-smearing factory. XML of
 * several versions is read into one parameter set, which createSource wraps in a smearing object.
 * Applying that object repeats the four- or three-dimensional step on the links, each step
 * starting from the previous result.
 */
#include "meas/smear/hyp_link_smearing.h"

#include "fenn/console.h"
#include "meas/smear/hyp_smear.h"
#include "meas/smear/smear_params.h"

namespace Tamrik::HypLinkSmearingEnv {

namespace {
bool registered = false;
}

const std::string name = "HYP_SMEAR";

Params::Params()
    : alpha1(0.0), alpha2(0.0), alpha3(0.0), num_smear(1), no_smear_dir(-1), BlkMax(100),
      BlkAccu(1.0e-5) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // Tags that a version lacks are not read and keep the constructor's defaults, so version 2 means
  // one step over all four directions.
  switch (version) {
  case 2:
    break;
  case 3:
    Fenn::read(paramtop, "num_smear", num_smear);
    break;
  case 4:
    Fenn::read(paramtop, "num_smear", num_smear);
    Fenn::read(paramtop, "no_smear_dir", no_smear_dir);
    break;
  case 5:
    Fenn::read(paramtop, "num_smear", num_smear);
    Fenn::read(paramtop, "no_smear_dir", no_smear_dir);
    Fenn::read(paramtop, "BlkMax", BlkMax);
    Fenn::read(paramtop, "BlkAccu", BlkAccu);
    break;
  default:
    SmearParams::unsupportedVersion(version);
  }
  Fenn::read(paramtop, "alpha1", alpha1);
  Fenn::read(paramtop, "alpha2", alpha2);
  Fenn::read(paramtop, "alpha3", alpha3);
  SmearParams::checkDirectionOrNone(name, "no_smear_dir", no_smear_dir);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // Version 5 is the one whose tags cover every field, so parameters read from an older version
  // are written with their defaults spelled out.
  write(xml, "version", 5);
  write(xml, "LinkSmearingType", name);
  write(xml, "alpha1", alpha1);
  write(xml, "alpha2", alpha2);
  write(xml, "alpha3", alpha3);
  write(xml, "num_smear", num_smear);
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

// The object comes from new, so the caller takes over its ownership.
LinkSmearing* createSource(Fenn::XMLReader& xml, const std::string& path) {
  return new LinkSmear(Params(xml, path));
}

bool registerAll() {
  return registerLinkSmearing(registered, name, createSource);
}

} // namespace Tamrik::HypLinkSmearingEnv

namespace Tamrik {

template <>
void ParamsLinkSmear<HypLinkSmearingEnv::Params>::operator()(
    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const {
  if (params.num_smear <= 0) {
    return;
  }
  FennIO::cout << "Hyp Smear gauge field" << std::endl;
  const bool four_d = params.no_smear_dir < 0 || params.no_smear_dir >= Fenn::Nd;
  for (int i = 0; i < params.num_smear; ++i) {
    // Each step writes to a separate field because staples need neighbouring links from before the
    // step; u is replaced only when all directions are done.
    Fenn::multi1d<Fenn::LatticeColorMatrix> out(Fenn::Nd);
    if (four_d) {
      Hyp_Smear(u, out, params.alpha1, params.alpha2, params.alpha3, params.BlkAccu, params.BlkMax);
    } else {
      // The three-dimensional form ignores alpha1: with one direction excluded only two levels
      // remain, weighted by alpha3 and then alpha2.
      Hyp_Smear3d(u, out, params.alpha1, params.alpha2, params.alpha3, params.BlkAccu,
                  params.BlkMax, params.no_smear_dir);
    }
    u = out;
  }
  FennIO::cout << "Gauge field Hyp-smeared!" << std::endl;
}

} // namespace Tamrik
