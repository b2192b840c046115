#pragma once
// The traceless anti-hermitian part of every site matrix of a colour-matrix
// field: A -> ((A - A^dag) - (i/3) Im tr(A - A^dag)) / 2, so that a matrix
// of the Lie algebra comes back unchanged.
//
// Local; nothing communicates.

#include "fenn/named_types.h"

namespace Tamrik {

namespace TaprojEnv {
// Seconds spent in taproj by this process, never reset.
extern double time_spent;
double getTime();
} // namespace TaprojEnv

void taproj(Fenn::LatticeColorMatrix& a);

} // namespace Tamrik
