#pragma once
// The four real components of a colour-matrix field in the 2x2 block of one
// SU(2) subgroup. Subgroups 0, 1, 2 act on the colour pairs (0, 1), (1, 2),
// (0, 2); the element a0 + i(a1 s1 + a2 s2 + a3 s3) has (i1, i1) = a0 + i a3,
// (i1, i2) = a2 + i a1, (i2, i1) = -a2 + i a1, (i2, i2) = a0 - i a3. The
// result is twice the components of the part of the block that is a real
// multiple of an SU(2) matrix; nothing is normalised.
//
// Local; nothing communicates. A subgroup number outside 0..2 or an array of
// other than four fields ends the job on every node alike.

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class S>
void su2Extract_t(Fenn::multi1d<Fenn::LatticeReal>& r, const Fenn::LatticeColorMatrix& source, int su2_index,
                  const S& s);

// r must hold four fields; they are written on the sites of s only.
void su2Extract(Fenn::multi1d<Fenn::LatticeReal>& r, const Fenn::LatticeColorMatrix& source, int su2_index,
                const Fenn::OrderedSubset& s);
void su2Extract(Fenn::multi1d<Fenn::LatticeReal>& r, const Fenn::LatticeColorMatrix& source, int su2_index,
                const Fenn::UnorderedSubset& s);

} // namespace Tamrik
