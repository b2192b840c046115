#pragma once
// The staple pair shared by the link smearings (internal to lib/meas/smear).
//
// addStaple(s, a, b, mu, nu, level) adds to s the upper, then the lower
// staple of a link field a of direction mu around direction nu, built from
// the link field b of direction nu, with steps of 2^level sites:
//   b(x) a(x+nu) adj(b(x+mu)) + adj(b(x-nu)) a(x-nu) b(x-nu+mu).
// APE and stout pass a = u[mu], b = u[nu]; HYP passes decorated links.
//
// Collective: four shifts per call.

#include "fenn/lattice.h"

namespace Tamrik::SmearStaples {

void addStaple(Fenn::LatticeColorMatrix& s, const Fenn::LatticeColorMatrix& a,
               const Fenn::LatticeColorMatrix& b, int mu, int nu, int level = 0);

} // namespace Tamrik::SmearStaples
