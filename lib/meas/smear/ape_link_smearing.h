#pragma once
// APE_SMEAR: link_smear_num APE sweeps of every direction but no_smear_dir
// (APE_Smear at blocking level 0, ape_smear.h), each sweep computed from the
// links of the previous one. A member of the link-smearing factory.
//
// XML (at the group path): version (optional, 1 or 2; 1 when absent),
// link_smear_num, link_smear_fact, no_smear_dir (0..3, or -1 for none),
// and with version 2 BlkMax and BlkAccu (otherwise 100 and 1e-5). Written
// back always as version 2. Another version ends the job; a no_smear_dir
// outside 0..3 other than -1 throws a std::string.
//
// Applying it is collective.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/link_smearing.h"

namespace Tamrik::APELinkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int link_smear_num;
  Fenn::Real link_smear_fact;
  int no_smear_dir;
  int BlkMax;
  Fenn::Real BlkAccu;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

using LinkSmear = ParamsLinkSmear<Params>;

LinkSmearing* createSource(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::APELinkSmearingEnv

namespace Tamrik {
template <>
void ParamsLinkSmear<APELinkSmearingEnv::Params>::operator()(
    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const;
} // namespace Tamrik
