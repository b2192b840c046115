#pragma once
// klein_gord(u, psi, chi, mass, j_decay): the gauge-covariant Klein-Gordon
// operator, a mass term plus the negative covariant Laplacian,
//   chi(x) = (mass + 2 n) psi(x)
//            - sum over the n hopping mu of [U_mu(x) psi(x+mu) + adj(U_mu(x-mu)) psi(x-mu)],
// the hopping directions being every mu != j_decay (n = 3 for j_decay in 0..3,
// n = 4 for any other value). No lattice-spacing factor and no 1/2.
// Colour matrices act from the left; spin is untouched. chi may be psi
// itself (the input is copied first then).
//
// Field types: LatticeFermion, LatticeColorVector, LatticeStaggeredPropagator,
// LatticePropagator.
//
// Collective: one forward and one backward shift per hopping direction.

#include "fenn/lattice.h"

namespace Tamrik {

void klein_gord(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticeFermion& psi,
                Fenn::LatticeFermion& chi, const Fenn::Real& mass, int j_decay);
void klein_gord(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::LatticeColorVector& psi, Fenn::LatticeColorVector& chi,
                const Fenn::Real& mass, int j_decay);
void klein_gord(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::LatticeStaggeredPropagator& psi, Fenn::LatticeStaggeredPropagator& chi,
                const Fenn::Real& mass, int j_decay);
void klein_gord(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::LatticePropagator& psi, Fenn::LatticePropagator& chi,
                const Fenn::Real& mass, int j_decay);

} // namespace Tamrik
