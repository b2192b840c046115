#pragma once
// Rectangular Wilson loops, averaged over the lattice: (1/3) Re Tr of the
// loop's path product, divided by the number of loops summed, so the unit
// field gives 1 for every loop. Bits of kind select the sets:
//   1  space-like loops, both sides along the chosen spatial directions
//      (written as wils_loop1);
//   2  time-like loops, one side along j_decay (wils_loop2);
//   4  time-like loops whose spatial side is a plane diagonal, a (2,1)
//      knight's move or a space diagonal (wils_loop3).
// The spatial directions are those other than j_decay and t_dir that share
// the largest number of equal extents. Each loop is measured on a copy of
// the field in the axial gauge along its time-like side, so that side costs
// no products.
//
// Collective: shifts and global sums; every node calls it with the same
// arguments. Console lines go to the primary node.

#include <string>

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

// Writes the selected sets into the element open on xml; xml_group is not
// used. A j_decay or t_dir outside 0..3, or a set that needs two spatial
// directions of equal extent where there are none, ends the job on every
// node.
void wilslp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay, int t_dir, int kind,
            Fenn::XMLWriter& xml, const std::string& xml_group);

} // namespace Tamrik
