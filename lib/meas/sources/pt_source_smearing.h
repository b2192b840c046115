#pragma once
// POINT_SOURCE as a source smearing: displaces an existing quark field in
// place (sign MINUS) with links smeared once when it is made; for
// propagators, staggered propagators and fermions. Making and applying it
// are collective; an error while applying it ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

namespace PointQuarkSourceSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Versions 1 (disp_length, disp_dir) and 2 (a Displacement group).
  Params(Fenn::XMLReader& xml, const std::string& path);
  // Version 2.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  GroupXML_t quark_displacement;
  GroupXML_t link_smearing;
  int j_decay;
};

} // namespace PointQuarkSourceSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          PointQuarkSourceSmearingEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PointQuarkSourceSmearingEnv::Params& param);

} // namespace Tamrik
