#pragma once
// mescomp: the all-spin meson correlator. With the antiquark
// A = adj(G5 q1 G5) (G5 = Gamma(15), adjoint over spin and colour),
// mesprop[s0][s1][s2][s3][te] = the sum over the sites of slice t of
// tr_colour(A[s1][s3] q2[s0][s2]), stored at te = (t - t0) mod Lt (entry 0 is
// the source slice); no boundary sign. Contracting with Gamma(n) as
// sum mesprop[a][b][c][d] Gamma(n)[d][a] Gamma(n)[c][b] gives the meson
// correlator Tr[A G(n) q2 G(n)].
//
// convertMescomp flattens it row-major (t fastest), 256 Lt entries.
// mescomp is collective (one global sum); convertMescomp is local and ends
// the job for an array not of rank 5 or of another time extent.

#include "util/ft/sftmom.h"

#include "fenn/lattice.h"

namespace Tamrik {

void mescomp(Fenn::multiNd<Fenn::Complex>& mesprop, const Fenn::LatticePropagator& quark_prop_1,
             const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases, int t0);

void convertMescomp(Fenn::multi1d<Fenn::Complex>& mesprop_1d, const Fenn::multiNd<Fenn::Complex>& mesprop,
                    int j_decay);

} // namespace Tamrik
