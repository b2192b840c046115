#pragma once
// Stochastic volume sources of staggered fermions, for the loop estimators.
//
//   write_out_source_type   "Random_volume_source" with the kind's name
//                           (nothing for a value outside the kinds); local
//   fill_volume_source      one source of a kind on the current dilution
//                           piece, then the kind's counters stepped on
//   gaussian_*              Gaussian noise (unit variance in every real and
//                           imaginary part, no normalisation) kept on one
//                           piece of sites and colours, zero elsewhere
//
// Every fill draws its noise on the whole lattice before masking, so each
// call advances the generator by the same amount whatever piece it keeps
// and the noise does not depend on the node grid. All fills are collective.
//
// Dilution counters (time slice, colour, parity, corner) belong to the
// caller, start at 0 and are read and stepped only by the kinds that use
// them. The time-slice counter walks the distinct pieces of its kind: the
// time slices (0 .. T-1), the residues of the modulus m of the mod kinds
// (0 .. min(m, T)-1), the pairs of slices (0 .. ceil(T/2)-1), or the
// residues of m over the pairs. It never visits an empty or a repeated
// piece, so every cycle through the counters covers the lattice once.

#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "io/enum_types.h"

namespace Tamrik {

void write_out_source_type(Fenn::XMLWriter& xml_out, VolSrc volume_source);

// Fills q_source with the kind's noise on the piece the counters name and
// steps the counters. t_length must be the lattice extent along j_decay for
// every kind that selects time slices, and src_seperation at least 1 for the
// mod kinds; a counter outside its range, an unknown kind ("Wrong type of
// volume source") or a bad argument end the job on every node with a message.
void fill_volume_source(Fenn::LatticeStaggeredFermion& q_source, VolSrc volume_source, int t_length,
                        int* t_counter, int* c_counter, int* p_counter, int* corner_counter,
                        int src_seperation, int j_decay);

// The number of distinct pieces one cycle of the kind's counters visits
// (1 for the undiluted kinds). The same checks as fill_volume_source.
int dilution_pieces(VolSrc volume_source, int t_length, int src_seperation, int j_decay);

// The diluted Gaussian fills. slice is a time slice along j_decay (a pair of
// slices t/2 for the two double-slice fills), color 0..2, parity 0 or 1 (of
// x0+x1+x2+x3), corner 0..15 (bit mu = offset in direction mu of the sites
// kept in every 2^4 hypercube), modulus >= 1: every modulus-th slice (pair)
// from slice, by the truncating remainder.
void gaussian_color_src(Fenn::LatticeStaggeredFermion& q, int color);
void gaussian_color_src_on_slice(Fenn::LatticeStaggeredFermion& q, int color, int slice,
                                 int j_decay);
void gaussian_on_timeslice(Fenn::LatticeStaggeredFermion& q, int slice, int j_decay);
void gaussian_on_parity(Fenn::LatticeStaggeredFermion& q, int parity);
void gaussian_color_src_on_parity(Fenn::LatticeStaggeredFermion& q, int color, int parity);
void gaussian_parity_src_on_slice(Fenn::LatticeStaggeredFermion& q, int parity, int slice,
                                  int j_decay);
void gaussian_on_mod_timeslice(Fenn::LatticeStaggeredFermion& q, int slice, int j_decay,
                               int modulus);
void gaussian_color_src_on_mod_slice(Fenn::LatticeStaggeredFermion& q, int color, int slice,
                                     int j_decay, int modulus);
void gaussian_on_corner(Fenn::LatticeStaggeredFermion& q, int corner);
void gaussian_corner_on_dbl_slice(Fenn::LatticeStaggeredFermion& q, int corner, int slice,
                                  int j_decay);
void gaussian_corner_on_mod_dbl_slice(Fenn::LatticeStaggeredFermion& q, int corner, int slice,
                                      int j_decay, int modulus);

} // namespace Tamrik
