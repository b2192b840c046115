/*
 * Builds each three-link product with two nearest-neighbour shifts, the second one moving the
 * two-link product t, and scales it by cN.
 */
#include "actions/ferm/linop/naik_term_s.h"

#include "fenn/init.h"
#include "fenn/map.h"

namespace Tamrik {

void Triple_Links(const GaugeLinks& u, GaugeLinks& uf3, Fenn::Real u0) {
  const Fenn::Real cN = Fenn::Real(-1.0) / (u0 * u0 * Fenn::Real(24.0));
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const Fenn::LatticeColorMatrix t = u[mu] * Fenn::shift(u[mu], +1, mu);
    const Fenn::LatticeColorMatrix r = u[mu] * Fenn::shift(t, +1, mu);
    uf3[mu] = r * cN;
  }
}

} // namespace Tamrik
