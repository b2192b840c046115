#pragma once
// Quark-antiquark blocks: the whole spin-colour matrix
//   M = adj(G5 q2 G5) G5 q1        (G5 = Gamma(15))
// projected onto the momenta of a SftMom per slice; qqbar[p][te] holds the
// projection of slice t at te = (t - t0) mod Lt, no boundary sign.
// tr(M G5) is the pion correlator. The table must be sized
// [numMomenta][numSlices] by the caller; another size ends the job.
// Collective: one site pass and one global sum.
//
// write_qqbar: one global record per momentum (record XML "qqbar_desc" with
// "mom", "type", "sink"), data the Lt matrices of p in time order.
// Collective; a failed write ends the job.

#include "util/ft/sftmom.h"

#include "fenn/fennfile.h"
#include "fenn/lattice.h"

#include <string>

namespace Tamrik {

void compute_qqbar(Fenn::multi2d<Fenn::Propagator>& qqbar, const Fenn::LatticePropagator& quark_prop_1,
                   const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases, int t0);

void write_qqbar(Fenn::FennFileWriter& to, Fenn::multi2d<Fenn::Propagator>& qqbar, const SftMom& phases,
                 std::string type, std::string sink);

} // namespace Tamrik
