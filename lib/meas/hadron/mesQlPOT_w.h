#pragma once
// Static-light potentials: two static-light mesons whose static quarks sit
// at the spatial source points x1, x2 of two light propagators S1, S2 (one
// source time). With Q1, Q2 the static propagators from x1, x2, the spin
// projectors P_up/P_down = ((1 + G(8)) -/+ i (G(3) + G(11))) / 2,
// F = (1 + G(8)) G(5) / 2, W2(x) = (S2^dag Q2)(x + x2 - x1) and
// W1(x) = (S1^dag Q2)(x + x2 - x1):
//   Meson1U/D  Tr[Q1 P S1^dag]              Meson2U/D  Tr[Q2 P S2^dag]
//   A1S1Sp1/Sm1  Tr[P Q1 S1^dag] Tr[P W2]   A2S1Sp1/Sm1  -Tr[Q1 W1 P S2^dag P]
//   A1S0  Tr_s[Tr_c(S1^dag Q1) F Tr_c(W2^T) F^T]   A2S0  -Tr[W1 F (S2^dag)^T Q1 F]
// (^T the spin transpose), their sums Meson1, Meson2, I1S1, I0S1, I1S0,
// I0S0; each projected with phases, moved to the source time and written
// for the first momentum only. They live in the global namespace.
//
// QlQlPOT is collective (shifts, global sums); XML text on the primary node
// only. Sources on different time slices, or inputs the static propagator
// refuses, end the job (Fenn_error_exit) before anything is written.
// SpinTranspose is local.

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <string>

void QlQlPOT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator_1,
             const Fenn::LatticePropagator& quark_propagator_2, const Fenn::multi1d<int>& src_coord_1,
             const Fenn::multi1d<int>& src_coord_2, const Tamrik::SftMom& phases, Fenn::XMLWriter& xml,
             const std::string& xml_group);

// b(i, j) = a(j, i) for the spin indices; colour untouched.
void SpinTranspose(const Fenn::LatticePropagator& a, Fenn::LatticePropagator& b);
