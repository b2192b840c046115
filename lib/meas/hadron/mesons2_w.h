#pragma once
// Meson two-point functions of all sixteen gamma structures G(n), n = 0..15
// (G(n) = g1^b1 g2^b2 g3^b3 g4^b4 for n = b1 + 2 b2 + 4 b3 + 8 b4): at every
// site c_n(x) = Tr[ A(x)^dag G(n) q1(x) G(n) ] with the antiquark
// A = G(15) q2 G(15), projected onto every momentum and time slice of a
// SftMom. The contraction reads each propagator once for all sixteen and
// builds no propagator temporary; the projection is one pass and one global
// sum for all of them.
//
// Both functions are collective (global sums); the XML text is written by
// the primary node only.

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <string>

namespace Tamrik {

// result[n][k][t]: gamma n, momentum k of phases, time slice t (not moved to
// the source).
Fenn::multi3d<Fenn::Complex> mesonCorrelators(const Fenn::LatticePropagator& quark_prop_1,
                                              const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases);

// Writes, under xml_group, 16 "elem" (gamma_value n, then "momenta": one
// "elem" per momentum with sink_mom_num, sink_mom and "mesprop", the
// correlator with entry j at slice (t0 + j) mod L).
void mesons2(const Fenn::LatticePropagator& quark_prop_1, const Fenn::LatticePropagator& quark_prop_2,
             const SftMom& phases, int t0, Fenn::XMLWriter& xml, const std::string& xml_group);

} // namespace Tamrik
