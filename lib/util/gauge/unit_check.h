#pragma once
// The unitarity check of a gauge field: every link of directions 0 to 3
// must be in SU(3) to the reunitarisation tolerance (1e-5), else the run
// stops with "Unitarity violated" on every node. A link with an element that
// is not a number or infinite fails. The field is not changed.
//
// Collective: every node calls it at the same point.

#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

void unitarityCheck(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

} // namespace Tamrik
