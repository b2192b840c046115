#include "meas/gfix/axgauge.h"

#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"

namespace Tamrik {

void axGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("axGauge: j_decay %d is outside 0..%d", j_decay, Fenn::Nd - 1);
  }
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("axGauge: the gauge field has %d directions, %d are needed", u.size(),
                          Fenn::Nd);
  }
  const int nt = Fenn::Layout::lattSize()[j_decay];
  const Fenn::LatticeInteger coord = Fenn::Layout::latticeCoordinate(j_decay);

  // v(x, t) = U(x, 0) ... U(x, t - 1); u[j_decay] becomes the running
  // product up to and including slice t.
  Fenn::LatticeColorMatrix v;
  v = 1.0;
  Fenn::LatticeColorMatrix tmp;
  Fenn::LatticeColorMatrix prod;
  Fenn::LatticeBoolean mask;
  for (int t = 1; t < nt; ++t) {
    mask = coord == t;
    tmp = Fenn::shift(u[j_decay], -1, j_decay);
    Fenn::copymask(v, mask, tmp);
    prod = tmp * u[j_decay];
    Fenn::copymask(u[j_decay], mask, prod);
  }

  Fenn::LatticeColorMatrix vdag;
  vdag = Fenn::adj(v);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == j_decay) {
      continue;
    }
    Fenn::LatticeColorMatrix vdag_fwd = Fenn::shift(vdag, +1, mu);
    tmp = u[mu] * vdag_fwd;
    u[mu] = v * tmp;
  }

  // The full line of the last slice, copied down through every slice.
  for (int t = nt - 2; t >= 0; --t) {
    mask = coord == t;
    tmp = Fenn::shift(u[j_decay], +1, j_decay);
    Fenn::copymask(u[j_decay], mask, tmp);
  }
}

} // namespace Tamrik
