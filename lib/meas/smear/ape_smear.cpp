/*
 * Computes one APE-smeared link field by adding staples to the weighted link and projecting the
 * sum back onto SU(3).
 */
#include "meas/smear/ape_smear.h"

#include "fenn/init.h"
#include "meas/smear/staples.h"
#include "util/gauge/sun_proj.h"

namespace Tamrik {

void APE_Smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorMatrix& out,
               int mu, int level, const Fenn::Real& sm_fact, const Fenn::Real& BlkAccu, int BlkMax,
               int j_decay) {
  // Comes before the first use of u[mu], which would otherwise be indexed out of range.
  if (mu < 0 || mu >= Fenn::Nd) {
    Fenn::Fenn_error_exit("APE_Smear: direction %d is outside 0..%d", mu, Fenn::Nd - 1);
  }
  Fenn::LatticeColorMatrix s = u[mu] * sm_fact;
  for (int nu = 0; nu < Fenn::Nd; ++nu) {
    // With mu = 0 and j_decay = 3, only nu = 1 and 2 contribute.
    if (nu == mu || nu == j_decay) {
      continue;
    }
    SmearStaples::addStaple(s, u[mu], u[nu], mu, nu, level);
  }
  // The nearest SU(3) matrix to s maximises Re tr(V adj(s)).
  const Fenn::LatticeColorMatrix w = Fenn::adj(s);
  // sun_proj improves on the matrix it finds in out, so the start value has to be set first.
  out = u[mu];
  sun_proj(w, out, BlkAccu, BlkMax);
}

} // namespace Tamrik
