/*
 * Takes the adjoint at each site first, then multiplies by Gamma(15) from left and right.
 */
#include "util/ferm/gamma5_herm_w.h"

#include "fenn/gamma.h"

namespace Tamrik {

Fenn::LatticePropagator gamma5Herm(const Fenn::LatticePropagator& q) {
  const Fenn::LatticePropagator qd = Fenn::adj(q);
  Fenn::LatticePropagator r = Fenn::Gamma(15) * qd;
  return Fenn::LatticePropagator(r * Fenn::Gamma(15));
}

} // namespace Tamrik
