#pragma once
// A colour-matrix field shifted along one axis at a blocking level: level 0
// is the nearest-neighbour shift (isign +1: the value at x is s(x + dir),
// isign -1: s(x - dir)); level l shifts by 2^l sites in the same sense.
//
// Collective: faces are exchanged with the neighbouring nodes, so every node
// calls it with the same arguments. A direction outside 0..3, a sign other
// than +1 or -1 or a negative level ends the job on every node alike.

#include "fenn/named_types.h"

namespace Tamrik {

Fenn::LatticeColorMatrix shift2(const Fenn::LatticeColorMatrix& s, int isign, int dir, int level);

} // namespace Tamrik
