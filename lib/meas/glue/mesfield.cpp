#include "meas/glue/mesfield.h"

#include "fenn/dims.h"
#include "fenn/lattice.h"
#include "fenn/map.h"

namespace Tamrik {

void mesField(Fenn::multi1d<Fenn::LatticeColorMatrix>& f,
              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  f.resize(Fenn::Nd * (Fenn::Nd - 1) / 2);

  Fenn::LatticeColorMatrix a;
  Fenn::LatticeColorMatrix b;
  Fenn::LatticeColorMatrix c;
  Fenn::LatticeColorMatrix d;
  Fenn::LatticeColorMatrix tmp;

  int i = 0;
  for (int mu = 0; mu < Fenn::Nd - 1; ++mu) {
    for (int nu = mu + 1; nu < Fenn::Nd; ++nu, ++i) {
      // a = U_mu(x) U_nu(x+mu), b = U_nu(x) U_mu(x+nu),
      // c = U_mu(x+nu) U_nu(x+mu)^dag, d = U_nu(x)^dag U_mu(x).
      {
        Fenn::LatticeColorMatrix unu_fwd = Fenn::shift(u[nu], +1, mu);
        Fenn::LatticeColorMatrix umu_fwd = Fenn::shift(u[mu], +1, nu);
        a = u[mu] * unu_fwd;
        b = u[nu] * umu_fwd;
        c = umu_fwd * Fenn::adj(unu_fwd);
      }
      d = Fenn::adj(u[nu]) * u[mu];

      // The leaf with x in the lower-left corner.
      f[i] = a * Fenn::adj(b);
      // Upper-right corner: adj(b) a taken at x - mu - nu.
      tmp = Fenn::adj(b) * a;
      {
        Fenn::LatticeColorMatrix back_nu = Fenn::shift(tmp, -1, nu);
        tmp = Fenn::shift(back_nu, -1, mu);
      }
      f[i] += tmp;
      // Upper-left corner: d adj(c) taken at x - nu.
      tmp = d * Fenn::adj(c);
      f[i] += Fenn::shift(tmp, -1, nu);
      // Lower-right corner: adj(c) d taken at x - mu.
      tmp = Fenn::adj(c) * d;
      f[i] += Fenn::shift(tmp, -1, mu);

      tmp = Fenn::adj(f[i]);
      f[i] -= tmp;
      f[i] *= 0.125;
    }
  }
}

} // namespace Tamrik
