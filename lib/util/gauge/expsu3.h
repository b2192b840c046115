#pragma once
// The exponential of every site matrix of a field of traceless
// anti-hermitian matrices as the Taylor series to twelfth order, reduced by
// the Cayley-Hamilton relation to c0 + c1 a + c2 a^2. With
// REUNIT_CHECK_MARK the result is reunitarised, and any site farther than
// the reunitarisation tolerance from SU(3) stops the run ("found some
// matrices violating unitarity"); with the other modes it is used as it is.
//
// Local, except that REUNIT_CHECK_MARK forms a global count: every node then
// calls it together.

#include "util/gauge/reunit.h"

#include "fenn/named_types.h"

namespace Tamrik {

void expsu3(Fenn::LatticeColorMatrix& a, Reunitarize opt);

} // namespace Tamrik
