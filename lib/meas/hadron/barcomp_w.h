#pragma once
// All-spin hadron correlators, every open spin index kept so that spin
// projections can be chosen after the run.
//
// barcomp: barprop[s0][s1][s2][s3][s4][s5][te] = the sum over the sites of
// slice t of colorContract(q1[s5][s2], q2[s4][s1], q3[s3][s0]) (q[r][c]:
// the colour matrix at spin row r, column c), stored at te = (t - t0) mod Lt
// so that entry 0 is the source slice, as every projected correlator; with
// bc_spec < 0 the slices that wrap around the lattice end (t < t0) change
// sign. convertBarcomp flattens it row-major (t fastest), 4096 Lt entries.
//
// Lt is the slice count of the SftMom; no momentum phase enters. barcomp is
// collective (one global sum of the whole table); convertBarcomp is local and
// ends the job if the array is not of rank 7 or its time extent differs from
// the lattice extent along j_decay.

#include "util/ft/sftmom.h"

#include "fenn/lattice.h"

namespace Tamrik {

void barcomp(Fenn::multiNd<Fenn::Complex>& barprop, const Fenn::LatticePropagator& quark_prop_1,
             const Fenn::LatticePropagator& quark_prop_2, const Fenn::LatticePropagator& quark_prop_3,
             const SftMom& phases, int t0, int bc_spec);

void convertBarcomp(Fenn::multi1d<Fenn::Complex>& barprop_1d, const Fenn::multiNd<Fenn::Complex>& barprop,
                    int j_decay);

} // namespace Tamrik
