#pragma once
// Three-quark blocks: every source spin and colour index of three forward
// propagators kept open, projected onto the momenta of a SftMom per slice.
//
// compute_qqq: entry (sigma, a3, b3, a2, b2, a1, b1) of qqq[p][te] is the
// momentum-p projection over slice t of
//   sum_j colorContract(F1[a1][b1]_j, F2[a2][b2]_j, F3[a3][b3]_sigma),
// F1 the source columns of Gamma(5) q1, F2 and F3 those of q2 and q3
// (column [spin][colour], sink spin as subscript), stored at
// te = (t - t0) mod Lt and negated for bc_spec < 0 on the slices t < t0.
// The table must be sized [numMomenta][numSlices] with 6912 entries per
// element by the caller; another size ends the job. Collective: one site
// pass and one global sum for the whole table.
//
// write_qqq: one global record per momentum p (record XML "qqq_desc" with
// "mom", "type", "sink"), data the Lt blocks of p in time order (Lt * 6912
// complex numbers). Collective; the file is the caller's, and a failed
// write ends the job.

#include "util/ft/sftmom.h"

#include "fenn/fennfile.h"
#include "fenn/lattice.h"

#include <string>

namespace Tamrik {

struct ThreeQuarks {
  static constexpr int length = 6912;
  Fenn::multi1d<Fenn::Complex> comp{length};
  // The position of (sigma, a3, b3, a2, b2, a1, b1).
  static int index(int sigma, int a3, int b3, int a2, int b2, int a1, int b1) {
    return (((((sigma * 4 + a3) * 3 + b3) * 4 + a2) * 3 + b2) * 4 + a1) * 3 + b1;
  }
};

void compute_qqq(Fenn::multi2d<ThreeQuarks>& qqq, const Fenn::LatticePropagator& quark_prop_1,
                 const Fenn::LatticePropagator& quark_prop_2, const Fenn::LatticePropagator& quark_prop_3,
                 const SftMom& phases, int t0, int bc_spec);

void write_qqq(Fenn::FennFileWriter& to, Fenn::multi2d<ThreeQuarks>& qqq, const SftMom& phases, std::string type,
               std::string sink);

} // namespace Tamrik
