#pragma once
// The exact exponential of every site matrix of a field of traceless
// anti-hermitian matrices: with Q = -i a, exp(a) = f0 + f1 Q + f2 Q^2 with
// the coefficients in closed form from the invariants of Q, and their series
// where Q is small. Degenerate eigenvalues give finite, correct results.
//
// Local; nothing communicates.

#include "fenn/named_types.h"

namespace Tamrik {

void eesu3(Fenn::LatticeColorMatrix& a);

} // namespace Tamrik
