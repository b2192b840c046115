#pragma once
// The older native quark files, both double precision, big-endian, in the
// Vosk site order: the propagator file (the hopping parameter, then every
// site's propagator matrix transposed in spin and colour) and the fermion
// file (every site's spinor, spin outer, colour inner; no header).
//
// Collective: every function (only the primary node touches the file).
// A file whose length is not what the lattice needs is refused, and every
// failure ends the job with a message.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

// One form only: a second taking kappa by value could not be called, every
// call matching both.
void writeVoskQprop(const Fenn::LatticePropagator& q, const std::string& path,
                    const Fenn::Real& kappa);

// xml is opened on <vosk_prop><Kappa>kappa</Kappa></vosk_prop>.
void readVoskQprop(Fenn::XMLReader& xml, Fenn::LatticePropagator& q, const std::string& path);

void readVoskFerm(Fenn::LatticeFermion& psi, const std::string& path);

} // namespace Tamrik
