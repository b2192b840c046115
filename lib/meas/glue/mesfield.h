#pragma once
// The colour field strength by the clover-leaf construction: for each plane
// (mu, nu), mu < nu, the four plaquettes of the plane that touch a site,
// each run counter-clockwise from the site (first along mu, then nu), are
// summed; the anti-hermitian part of the sum divided by 8 is F_mu_nu(x). No
// trace is removed and no factor i applied.
//
// Collective: shifts exchange faces, so every node calls it together.

#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

// f is resized to six fields, in the plane order (0,1), (0,2), (0,3), (1,2),
// (1,3), (2,3); u is read only.
void mesField(Fenn::multi1d<Fenn::LatticeColorMatrix>& f,
              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

} // namespace Tamrik
