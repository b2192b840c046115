#pragma once
// The exponential of a field of traceless anti-hermitian matrices by the
// chosen method: EXPMAT_EXACT the closed form (eesu3.h), EXPMAT_SERIES the
// reduced series with a checked reunitarisation (expsu3.h). Any other value
// ends the job with "unknown option".
//
// EXPMAT_EXACT is local; EXPMAT_SERIES forms a global count, so every node
// calls it together.

#include "util/gauge/eesu3.h"
#include "util/gauge/expsu3.h"

#include "fenn/named_types.h"

namespace Tamrik {

enum ExpMat_t { EXPMAT_EXACT = 0, EXPMAT_SERIES = 1 };

namespace ExpMatEnv {
// Seconds spent in expmat by this process, never reset.
extern double time_spent;
double getTime();
} // namespace ExpMatEnv

void expmat(Fenn::LatticeColorMatrix& a, ExpMat_t opt);

} // namespace Tamrik
