#pragma once
// Hypercubic (HYP) smearing of a gauge field, one step.
//
//   Hyp_Smear    three nested levels of decorated links in four dimensions
//                (weights alpha3, alpha2, alpha1 of the innermost, middle and
//                outermost level); out must hold four fields.
//   Hyp_Smear3d  the two inner levels over the three directions other than
//                j_decay; out[j_decay] keeps the thin link and alpha1 plays
//                no part. out is resized to four fields when needed.
//
// At every level the weighted sum (1 - alpha) U + (alpha / n) (sum of the n
// staples) is projected onto SU(3) by sun_proj from the thin link.
//
// Collective: staples shift fields and every projection forms global sums.
// j_decay outside 0..3 in Hyp_Smear3d ends the job on every node alike.

#include "fenn/lattice.h"

namespace Tamrik {

void Hyp_Smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               Fenn::multi1d<Fenn::LatticeColorMatrix>& out, const Fenn::Real& alpha1,
               const Fenn::Real& alpha2, const Fenn::Real& alpha3, const Fenn::Real& BlkAccu,
               int BlkMax);

void Hyp_Smear3d(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                 Fenn::multi1d<Fenn::LatticeColorMatrix>& out, const Fenn::Real& alpha1,
                 const Fenn::Real& alpha2, const Fenn::Real& alpha3, const Fenn::Real& BlkAccu,
                 int BlkMax, int j_decay);

} // namespace Tamrik
