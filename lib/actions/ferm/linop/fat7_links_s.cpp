#include "actions/ferm/linop/fat7_links_s.h"

#include "fenn/init.h"
#include "fenn/map.h"

namespace Tamrik {

using Fenn::adj;
using Fenn::LatticeColorMatrix;
using Fenn::shift;

namespace {
// X(x+d) and X(x-d).
LatticeColorMatrix fwd(const LatticeColorMatrix& x, int d) {
  return shift(x, +1, d);
}
LatticeColorMatrix bwd(const LatticeColorMatrix& x, int d) {
  return shift(x, -1, d);
}

// The staple pair of the field S in the plane (mu, d):
// U_d(x) S(x+d) U_d(x+mu)^dag + U_d(x-d)^dag S(x-d) U_d(x-d+mu).
LatticeColorMatrix widen(const GaugeLinks& u, const LatticeColorMatrix& s, int mu, int d) {
  const LatticeColorMatrix ud_mu = fwd(u[d], mu); // U_d(x+mu)
  const LatticeColorMatrix t1 = u[d] * fwd(s, d);
  LatticeColorMatrix g = t1 * adj(ud_mu);
  const LatticeColorMatrix t2 = s * ud_mu;
  const LatticeColorMatrix lower = adj(u[d]) * t2;
  g += bwd(lower, d);
  return g;
}
} // namespace

void Fat7_Links(const GaugeLinks& u, GaugeLinks& uf, Fenn::Real u0) {
  const Fenn::Real u2 = u0 * u0;
  const Fenn::Real c1 = 5.0 / 8.0;
  const Fenn::Real c3 = Fenn::Real(-1.0) / (Fenn::Real(16.0) * u2);
  const Fenn::Real c5 = -c3 / (Fenn::Real(4.0) * u2);
  const Fenn::Real c7 = -c5 / (Fenn::Real(6.0) * u2);
  const Fenn::Real cL = c3 / u2;

  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    uf[mu] = c1 * u[mu];
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      if (nu == mu)
        continue;
      const LatticeColorMatrix unu_mu = fwd(u[nu], mu); // U_nu(x+mu)
      // Upper three-link staple and its Lepage extension.
      LatticeColorMatrix t1 = u[nu] * fwd(u[mu], nu);
      LatticeColorMatrix s = t1 * adj(unu_mu);
      t1 = u[nu] * fwd(s, nu);
      LatticeColorMatrix t2 = t1 * adj(unu_mu);
      uf[mu] += cL * t2;
      // Lower three-link staple: U_nu(x-nu)^dag U_mu(x-nu) U_nu(x-nu+mu).
      t1 = u[mu] * unu_mu;
      LatticeColorMatrix lower = adj(u[nu]) * t1;
      t2 = bwd(lower, nu);
      s += t2;
      uf[mu] += c3 * s;
      // Lower Lepage, extended from the lower staple.
      t1 = t2 * unu_mu;
      lower = adj(u[nu]) * t1;
      t2 = bwd(lower, nu);
      uf[mu] += cL * t2;
      for (int rho = 0; rho < Fenn::Nd; ++rho) {
        if (rho == mu || rho == nu)
          continue;
        const LatticeColorMatrix f = widen(u, s, mu, rho);
        uf[mu] += c5 * f;
        for (int sigma = 0; sigma < Fenn::Nd; ++sigma) {
          if (sigma == mu || sigma == nu || sigma == rho)
            continue;
          const LatticeColorMatrix g = widen(u, f, mu, sigma);
          uf[mu] += c7 * g;
        }
      }
    }
  }
}

} // namespace Tamrik
