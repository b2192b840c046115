#pragma once
// POINT_SINK: displaces a quark field in place at its sink (sign PLUS) with
// links smeared once when it is made; for propagators, staggered
// propagators and fermions. Making and applying it are collective; an
// error while applying it ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

namespace PointQuarkSinkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params() = default;
  // Versions 1 (disp_length, disp_dir) and 2 (a Displacement group).
  Params(Fenn::XMLReader& xml, const std::string& path);
  // Version 2.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  GroupXML_t quark_displacement;
  GroupXML_t link_smearing;
};

} // namespace PointQuarkSinkSmearingEnv

void read(Fenn::XMLReader& xml, const std::string& path, PointQuarkSinkSmearingEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PointQuarkSinkSmearingEnv::Params& param);

} // namespace Tamrik
