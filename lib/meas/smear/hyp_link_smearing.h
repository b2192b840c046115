#pragma once
// HYP_SMEAR: num_smear HYP steps (hyp_smear.h), four-dimensional when
// no_smear_dir is -1, otherwise the three-dimensional variant that keeps the
// links of no_smear_dir thin. A member of the link-smearing factory.
//
// XML (at the group path): version (required, 2..5), alpha1, alpha2, alpha3
// (required), num_smear (from version 3; else 1), no_smear_dir (from
// version 4; else -1), BlkMax and BlkAccu (version 5; else 100 and 1e-5).
// Written back always as version 5. Another version ends the job; a
// no_smear_dir outside 0..3 other than -1 throws a std::string.
//
// Applying it is collective.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/link_smearing.h"

namespace Tamrik::HypLinkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::Real alpha1;
  Fenn::Real alpha2;
  Fenn::Real alpha3;
  int num_smear;
  int no_smear_dir;
  int BlkMax;
  Fenn::Real BlkAccu;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

using LinkSmear = ParamsLinkSmear<Params>;

LinkSmearing* createSource(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::HypLinkSmearingEnv

namespace Tamrik {
template <>
void ParamsLinkSmear<HypLinkSmearingEnv::Params>::operator()(
    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const;
} // namespace Tamrik
