#pragma once
// SHELL_SOURCE as a source smearing: a quark smearing and a displacement
// (sign MINUS) applied in place to an existing quark field, displacement
// first when quark_smear_lastP, with links smeared once when it is made;
// for propagators, staggered propagators and fermions. Making and applying
// it are collective; an error while applying it ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

namespace ShellQuarkSourceSmearingEnv {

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
};

} // namespace ShellQuarkSourceSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          ShellQuarkSourceSmearingEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const ShellQuarkSourceSmearingEnv::Params& param);

} // namespace Tamrik
