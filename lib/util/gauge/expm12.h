#pragma once
// The matrix exponential of every site matrix of a colour-matrix field as
// its Taylor series cut after the twelfth power. Nothing projects the result
// back onto the group: callers reunitarise when they need SU(3).
//
// Local; nothing communicates.

#include "fenn/named_types.h"

namespace Tamrik {

void expm12(Fenn::LatticeColorMatrix& a);

} // namespace Tamrik
