#pragma once
// fuzz_smear(u, psi, result, length, j_decay): the unnormalised sum of psi
// transported covariantly from `length` sites ahead and behind along every
// direction other than j_decay (all four when j_decay is outside 0..3),
//   result(x) = sum over mu != j_decay of [W+(x, mu) psi(x + length mu)
//                                          + W-(x, mu) psi(x - length mu)],
// W+- the straight link products of displacement (displace.h). u are
// normally fuzzed (smeared) links. Whatever result held is overwritten.
//
// Field types: LatticeFermion, LatticeColorVector, LatticePropagator,
// LatticeStaggeredFermion.
//
// Collective: 2 length shifts per direction used.

#include "fenn/lattice.h"

namespace Tamrik {

void fuzz_smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticeFermion& psi,
                Fenn::LatticeFermion& result, int length, int j_decay);
void fuzz_smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::LatticeColorVector& psi, Fenn::LatticeColorVector& result, int length,
                int j_decay);
void fuzz_smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::LatticePropagator& psi, Fenn::LatticePropagator& result, int length,
                int j_decay);
void fuzz_smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::LatticeStaggeredFermion& psi, Fenn::LatticeStaggeredFermion& result,
                int length, int j_decay);

} // namespace Tamrik
