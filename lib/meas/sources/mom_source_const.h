#pragma once
// MOMENTUM_VOLUME_SOURCE: the unit spin-colour matrix on every site times
// cos(2 pi mom[t_dir] x_t / L_t) times the average of exp(+i p.x) over the
// spatial momenta equivalent to mom's spatial part; for propagators only,
// the gauge field is not read. Building it is collective; a t_dir outside
// 0..3 ends the job.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"

namespace Tamrik {

namespace MomWallQuarkSourceConstEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Version 1; mom must hold 4 entries.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::multi1d<int> mom;
  int t_dir;
};

} // namespace MomWallQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, MomWallQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const MomWallQuarkSourceConstEnv::Params& param);

} // namespace Tamrik
