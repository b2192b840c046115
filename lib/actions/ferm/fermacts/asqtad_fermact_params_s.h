#pragma once
// Tamrik::AsqtadFermActParams: the quark mass ("Mass") and the tadpole factor
// ("u0") of the improved staggered action. Both keys are required; reading
// is collective (the XML reader), writing local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

struct AsqtadFermActParams {
  AsqtadFermActParams() : Mass(0.0), u0(1.0) {}
  // A u0 of zero (every staple weight divides by it) ends the job with a
  // message naming it, on every node alike.
  AsqtadFermActParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::Real Mass;
  Fenn::Real u0;
};

// Ends the job, on every node alike, with "<who>: u0 = <value> cannot be
// used: ..." when u0 is zero (or not a number): every staple weight divides
// by it. Every reader of a tadpole factor for the improved staggered action
// calls it.
void requireUsableU0(const std::string& who, const Fenn::Real& u0);

void read(Fenn::XMLReader& xml, const std::string& path, AsqtadFermActParams& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const AsqtadFermActParams& param);

} // namespace Tamrik
