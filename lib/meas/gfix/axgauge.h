#pragma once
// The axial gauge along one direction: the gauge transformation that makes
// the links of that direction unit matrices is built slice by slice and
// applied to the three other directions; every link of the axial direction
// is then replaced by the untraced Polyakov line W through its site,
// U(x, 0) U(x, 1) ... U(x, L - 1), the same on every slice of the line. The
// transformed axial links are implied: 1 on slices 0 .. L - 2 and W on the
// last slice. The Wilson loops read W where a loop crosses the last slice.
//
// Collective: shifts exchange faces, so every node calls it together.

#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

// u is changed in place. A j_decay outside 0..3 ends the job on every node.
void axGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay);

} // namespace Tamrik
