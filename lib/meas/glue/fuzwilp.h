#pragma once
// fuzwilp: time-like Wilson loops whose spatial sides are built from
// APE-smeared (fuzzed) links and whose time-like sides use the links as they
// are, written as fuz_wlp1 (planar loops R x T, straight spatial side) and
// fuz_wlp2 (off-axis loops whose spatial side is the sum of the two L-shaped
// paths to R mu +- S nu, S <= R) inside the element open on xml.
//
// The spatial directions are the three other than j_decay; the first of
// them gives the reference extent (lengthr = its extent / 2) and the others
// must have the same extent. lengtht = (extent of j_decay) / 2, or tmax when
// smaller. Each of n_smear steps APE-smears every spatial direction from the
// previous step (APE_Smear with sm_fact, BlkAccu, BlkMax, excluding
// j_decay). Every loop is (1/3) Re tr of its path product averaged over the
// lattice and over its orientations, so the unit field gives 1.
//
// Collective: shifts and global sums. j_decay outside 0..3, a negative tmax
// or spatial extents that differ end the job on every node alike.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

void fuzwilp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay, int tmax, int n_smear,
             const Fenn::Real& sm_fact, const Fenn::Real& BlkAccu, int BlkMax, Fenn::XMLWriter& xml,
             const std::string& xml_group);

} // namespace Tamrik
