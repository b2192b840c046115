#pragma once
// POINT_SOURCE: the unit spin-colour matrix at one site (t_srce), then
// displaced (sign MINUS) with links first smeared by the link smearing the
// group names; for propagators and staggered propagators. Building it is
// collective. A t_srce outside the lattice, and any error of the smearing
// or the displacement, end the job with status 1.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

namespace PointQuarkSourceConstEnv {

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
  Fenn::multi1d<int> t_srce;
};

} // namespace PointQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, PointQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PointQuarkSourceConstEnv::Params& param);

} // namespace Tamrik
