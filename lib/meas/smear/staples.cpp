#include "meas/smear/staples.h"

#include "util/gauge/shift2.h"

namespace Tamrik::SmearStaples {

void addStaple(Fenn::LatticeColorMatrix& s, const Fenn::LatticeColorMatrix& a,
               const Fenn::LatticeColorMatrix& b, int mu, int nu, int level) {
  const Fenn::LatticeColorMatrix a_xnu = shift2(a, +1, nu, level);
  const Fenn::LatticeColorMatrix b_xmu = shift2(b, +1, mu, level);
  s += b * a_xnu * Fenn::adj(b_xmu);
  // The lower staple is formed at its starting site, then brought to x.
  const Fenn::LatticeColorMatrix lower_at = Fenn::adj(b) * a * b_xmu;
  s += shift2(lower_at, -1, nu, level);
}

} // namespace Tamrik::SmearStaples
