#pragma once
// WALL_SOURCE: the unit spin-colour matrix on every site of the slice
// t_source of direction j_decay. PARTIAL_WALL_SOURCE: the unit matrix on
// every site whose coordinates in a list of directions take given values
// (none: the whole lattice). Both for propagators only; the gauge field is
// not read. Building them is collective; a slice, direction or coordinate
// outside the lattice ends the job with status 1.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"

namespace Tamrik {

namespace WallQuarkSourceConstEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Version 1.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int j_decay;
  int t_source;
};

} // namespace WallQuarkSourceConstEnv

struct FixedDir_t {
  int dir = 0;
  int coord = 0;
};

void read(Fenn::XMLReader& xml, const std::string& path, FixedDir_t& d);
void write(Fenn::XMLWriter& xml, const std::string& path, const FixedDir_t& d);

namespace PartialWallQuarkSourceConstEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params() = default;
  // Version 1.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::multi1d<FixedDir_t> fixed_dirs;
};

} // namespace PartialWallQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, WallQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const WallQuarkSourceConstEnv::Params& param);
void read(Fenn::XMLReader& xml, const std::string& path,
          PartialWallQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PartialWallQuarkSourceConstEnv::Params& param);

} // namespace Tamrik
