#pragma once
// SHELL_SINK: a quark smearing and a displacement (sign PLUS) applied in
// place at the sink, smearing first when quark_smear_firstP, for every
// field type alike, with links smeared once when it is made; for
// propagators, staggered propagators and fermions. Making and applying it
// are collective; an error while applying it ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

namespace ShellQuarkSinkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params() = default;
  // Versions 1 to 3; only version 3 reads quark_smear_firstP.
  Params(Fenn::XMLReader& xml, const std::string& path);
  // Version 3.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  bool quark_smear_firstP = true;
  GroupXML_t quark_smearing;
  GroupXML_t quark_displacement;
  GroupXML_t link_smearing;
};

} // namespace ShellQuarkSinkSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path, ShellQuarkSinkSmearingEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const ShellQuarkSinkSmearingEnv::Params& param);

} // namespace Tamrik
