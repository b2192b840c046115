#pragma once
// Covariant shifts of quark fields along one lattice axis and the right
// derivatives built from them. Colour matrices act on the colour index from
// the left; spin is untouched.
//
//   displace(u, chi, L, dir)     a new field: for L > 0
//                                  U_dir(x) U_dir(x+dir) ... U_dir(x+(L-1)dir) chi(x+L dir),
//                                for L < 0 the adjoint path from x - |L| dir,
//                                for L = 0 a copy of chi;
//   displacement(u, chi, L, dir) the same, done on chi in place;
//   rightNabla(F, u, mu, L)      displace(u, F, L, mu) - displace(u, F, -L, mu)
//                                (no 1/2, no 1/L);
//   rightB(F, u, mu, L)          sum over i, j of eps(mu, i, j) N_j N_i F,
//   rightD(F, u, mu, L)          sum over i, j of |eps(mu, i, j)| N_j N_i F,
//                                N_k = rightNabla in direction k, mu in 0..2.
//
// Field types: LatticeStaggeredFermion, LatticeFermion, LatticeColorVector,
// LatticePropagator, LatticeStaggeredPropagator for the shifts;
// LatticePropagator for the derivatives. Note the argument orders: links
// first for the shifts, the field first for the derivatives.
//
// Collective: each step is one nearest-neighbour shift, so every node calls
// with the same length and direction. A direction outside 0..3 ends the job
// with "displace: invalid direction: dir=<dir>" (or "displacement: ..."); mu
// outside 0..2 in rightB and rightD ends it through the tensor's bounds check.

#include "fenn/lattice.h"

namespace Tamrik {

Fenn::LatticeStaggeredFermion displace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                       const Fenn::LatticeStaggeredFermion& chi, int length,
                                       int dir);
Fenn::LatticeFermion displace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                              const Fenn::LatticeFermion& chi, int length, int dir);
Fenn::LatticeColorVector displace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                  const Fenn::LatticeColorVector& chi, int length, int dir);
Fenn::LatticePropagator displace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                 const Fenn::LatticePropagator& chi, int length, int dir);
Fenn::LatticeStaggeredPropagator displace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                          const Fenn::LatticeStaggeredPropagator& chi, int length,
                                          int dir);

void displacement(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  Fenn::LatticeStaggeredFermion& chi, int length, int dir);
void displacement(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeFermion& chi,
                  int length, int dir);
void displacement(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorVector& chi,
                  int length, int dir);
void displacement(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticePropagator& chi,
                  int length, int dir);
void displacement(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  Fenn::LatticeStaggeredPropagator& chi, int length, int dir);

Fenn::LatticePropagator rightNabla(const Fenn::LatticePropagator& F,
                                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                                   int length);
Fenn::LatticePropagator rightB(const Fenn::LatticePropagator& F,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                               int length);
Fenn::LatticePropagator rightD(const Fenn::LatticePropagator& F,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                               int length);

} // namespace Tamrik
