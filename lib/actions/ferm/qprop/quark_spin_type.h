#pragma once
// Tamrik::QuarkSpinType: which source spins a propagator solves for (FULL
// all four; UPPER 0 and 1; LOWER 2 and 3, the other pair then filled from
// the solved one), with its XML read and write. The string map fills itself
// during static initialisation.
//
// read is collective (the XML reader), write local; an unknown string or
// value ends the job with the list of allowed pairs.

#include <string>

#include "fenn/xml.h"

namespace Tamrik {

enum QuarkSpinType {
  FULL = 0,
  UPPER = 1,
  LOWER = 2,
};

namespace QuarkSpinTypeEnv {
extern const std::string typeIDString;
extern bool registered;
bool registerAll();
} // namespace QuarkSpinTypeEnv

void read(Fenn::XMLReader& xml, const std::string& path, QuarkSpinType& t);
void write(Fenn::XMLWriter& xml, const std::string& path, const QuarkSpinType& t);

} // namespace Tamrik
