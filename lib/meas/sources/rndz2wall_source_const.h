#pragma once
// RAND_Z2_WALL_SOURCE: the unit spin-colour matrix times one random
// (+-1 +-i)/sqrt(2) per site on the slice t_source of direction j_decay,
// zero elsewhere; for propagators only. The noise continues the global
// random sequence (ran_seed records where it stood when the parameters
// were read). Building it is collective; a slice or direction outside the
// lattice ends the job with status 1.

#include <string>

#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

namespace RandZ2WallQuarkSourceConstEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Version 1; ran_seed is the global seed at this moment.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::Seed ran_seed;
  int j_decay;
  int t_source;
};

} // namespace RandZ2WallQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          RandZ2WallQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const RandZ2WallQuarkSourceConstEnv::Params& param);

} // namespace Tamrik
