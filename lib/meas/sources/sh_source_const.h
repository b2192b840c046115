#pragma once
// SHELL_SOURCE: the point source at t_srce, then a quark smearing and a
// displacement (sign MINUS), displacement first when quark_smear_lastP,
// all with links first smeared by the group's link smearing; for
// propagators and staggered propagators. Building it is collective. A
// t_srce outside the lattice, and any error of the three products, end the
// job with status 1.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

namespace ShellQuarkSourceConstEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Versions 1 to 3; only version 3 reads quark_smear_lastP.
  Params(Fenn::XMLReader& xml, const std::string& path);
  // Version 3.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  bool quark_smear_lastP;
  GroupXML_t quark_smearing;
  GroupXML_t quark_displacement;
  GroupXML_t link_smearing;
  int j_decay;
  Fenn::multi1d<int> t_srce;
};

} // namespace ShellQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, ShellQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const ShellQuarkSourceConstEnv::Params& param);

} // namespace Tamrik
