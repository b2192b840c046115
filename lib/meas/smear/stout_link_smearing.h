#pragma once
// STOUT_SMEAR: link_smear_num stout steps (stout_smear.h) of the directions
// whose smear_dirs flag is set, with the single weight link_smear_fact; each
// step is computed from the links of the previous one. A member of the
// link-smearing factory.
//
// XML (at the group path): version (optional, 2 or 3; 2 when absent); with
// version 2 no_smear_dir (required, 0..3: every other direction is smeared),
// with version 3 smear_dirs (four booleans); then link_smear_num and
// link_smear_fact. Written back always as version 3. Another version ends
// the job; a no_smear_dir outside 0..3 or a smear_dirs list of other than
// four entries throws a std::string.
//
// Applying it is collective.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/link_smearing.h"

namespace Tamrik::StoutLinkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::Real link_smear_fact;
  int link_smear_num;
  Fenn::multi1d<bool> smear_dirs;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

using LinkSmear = ParamsLinkSmear<Params>;

LinkSmearing* createSource(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::StoutLinkSmearingEnv

namespace Tamrik {
template <>
void ParamsLinkSmear<StoutLinkSmearingEnv::Params>::operator()(
    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const;
} // namespace Tamrik
