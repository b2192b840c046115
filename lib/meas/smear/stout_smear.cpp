/*
 * Computes one stout step for the links of one direction, checking its arguments before any field
 * work and leaving u to the caller unchanged.
 */
#include "meas/smear/stout_smear.h"

#include "fenn/init.h"
#include "meas/smear/staples.h"
#include "util/gauge/expmat.h"
#include "util/gauge/taproj.h"

namespace Tamrik {

void stout_smear(Fenn::LatticeColorMatrix& out, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                 int mu, const Fenn::Real& rho, Fenn::multi1d<bool> flags) {
  if (mu < 0 || mu >= Fenn::Nd) {
    Fenn::Fenn_error_exit("stout_smear: direction %d is outside 0..%d", mu, Fenn::Nd - 1);
  }
  if (flags.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("stout_smear: %d direction flags, %d are needed", flags.size(), Fenn::Nd);
  }
  Fenn::LatticeColorMatrix c = Fenn::zero;
  for (int nu = 0; nu < Fenn::Nd; ++nu) {
    if (nu == mu || !flags[nu]) {
      continue;
    }
    SmearStaples::addStaple(c, u[mu], u[nu], mu, nu);
  }
  // adj(u[mu]) closes the staples into loops starting and ending at x. With rho = 0, q is zero,
  // its exponential is one and out equals u[mu].
  Fenn::LatticeColorMatrix q = (rho * c) * Fenn::adj(u[mu]);
  taproj(q);
  expmat(q, EXPMAT_EXACT);
  out = q * u[mu];
}

} // namespace Tamrik
