#pragma once
// An SU(2) element, given by four real component fields, written into the
// block of one SU(2) subgroup of the unit matrix (the convention of
// su2extract.h); the colour left out keeps 1 on the diagonal. Nothing is
// normalised.
//
// Local; nothing communicates. A subgroup number outside 0..2 ends the job on
// every node alike.

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class S>
void sunFill_t(Fenn::LatticeColorMatrix& dest, const Fenn::multi1d<Fenn::LatticeReal>& r, int su2_index, const S& s);

// dest is overwritten on the sites of s only; r holds four fields.
void sunFill(Fenn::LatticeColorMatrix& dest, const Fenn::multi1d<Fenn::LatticeReal>& r, int su2_index,
             const Fenn::OrderedSubset& s);
void sunFill(Fenn::LatticeColorMatrix& dest, const Fenn::multi1d<Fenn::LatticeReal>& r, int su2_index,
             const Fenn::UnorderedSubset& s);

} // namespace Tamrik
