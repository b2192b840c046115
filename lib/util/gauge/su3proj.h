#pragma once
// One SU(2)-subgroup step of the projection onto SU(3): on every site of a
// subset, u becomes h u with h in the chosen subgroup chosen to make
// Re tr(h u w) as large as the subgroup allows. Where the subgroup part of
// the block of u w has norm 1e-10 or less, u is left as it is.
//
// Local; nothing communicates. A subgroup number outside 0..2 ends the job on
// every node alike.

#include "fenn/named_types.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class S>
void su3proj_t(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index, const S& s);

void su3proj(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index,
             const Fenn::OrderedSubset& s);
void su3proj(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index,
             const Fenn::UnorderedSubset& s);
void su3proj(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index);

} // namespace Tamrik
