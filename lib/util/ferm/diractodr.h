#pragma once
// DiracToDRMat: the constant unitary (real orthogonal) spin matrix U that
// takes spin matrices of the Dirac-Pauli basis (gamma4 = diag(1, 1, -1, -1))
// to the program's chiral basis, Gamma_DR = U Gamma_Dirac U^dag; a
// propagator S is brought into the Dirac basis as U^dag S U. Local, no state.

#include "fenn/lattice.h"

namespace Tamrik {

Fenn::SpinMatrix DiracToDRMat();

} // namespace Tamrik
