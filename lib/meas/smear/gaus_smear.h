#pragma once
// gausSmear(u, chi, width, N, j_decay): gauge-invariant Gaussian smearing of
// chi in place, N passes of
//   chi <- chi + (width^2 / (4 N)) L chi,
// L the covariant Laplacian over the directions other than j_decay (all four
// when j_decay is outside 0..3), each pass one Klein-Gordon application
// (klein_gord.h). For large N this approaches exp(width^2 L / 4) chi. No
// normalisation is applied: on unit links the weights of a point source add
// up to 1 and their second moment along each smeared axis is width^2 / 2.
// N <= 0 leaves chi as it is.
//
// Field types: LatticePropagator, LatticeStaggeredPropagator, LatticeFermion,
// LatticeColorVector.
//
// Collective (the shifts of klein_gord). A width that gives no finite pass
// weight (width 0, or one whose square overflows) with N >= 1 ends the job
// on every node alike.

#include "fenn/lattice.h"

namespace Tamrik {

void gausSmear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticePropagator& chi,
               const Fenn::Real& width, int iterations, int j_decay);
void gausSmear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               Fenn::LatticeStaggeredPropagator& chi, const Fenn::Real& width, int iterations,
               int j_decay);
void gausSmear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeFermion& chi,
               const Fenn::Real& width, int iterations, int j_decay);
void gausSmear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorVector& chi,
               const Fenn::Real& width, int iterations, int j_decay);

// True when width and iterations give a finite, non-zero pass weight and a
// finite mass term (always true for iterations <= 0, which smear nothing).
bool gausSmearWeightIsFinite(double width, int iterations);

} // namespace Tamrik
