/*
 * Sums the links around each site, as transformed by the current g, into w, takes four real SU(2)
 * components from it, and multiplies g by their normalised conjugate. The shifts read g on both
 * checkerboards, but only the chosen one is written. Over-relaxation rescales the rotation's angle
 * before it is applied.
 */
#include "meas/gfix/grelax.h"

#include "fenn/dims.h"
#include "fenn/lattice.h"
#include "fenn/map.h"
#include "fenn/subset.h"
#include "meas/glue/mesplq.h"
#include "util/gauge/su2extract.h"
#include "util/gauge/sunfill.h"

namespace Tamrik {

namespace {
// Below this a length or a sine counts as zero.
constexpr double fuzz = 1e-10;
} // namespace

void grelax(Fenn::LatticeColorMatrix& g, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
            int j_decay, int su2_index, int cb, bool ordo, const Fenn::Real& orpara) {
  const Fenn::OrderedSubset& s = Fenn::rb[cb];
  const int t = tDir();

  // The time direction first, then the others in increasing order.
  int dirs[Fenn::Nd];
  int ndirs = 0;
  if (j_decay != t) {
    dirs[ndirs++] = t;
  }
  // A j_decay of -1 or 4 excludes nothing, so ndirs reaches 4; a real direction leaves three.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu != j_decay && mu != t) {
      dirs[ndirs++] = mu;
    }
  }

  Fenn::LatticeColorMatrix gdag;
  gdag = Fenn::adj(g);
  Fenn::LatticeColorMatrix w;
  w = Fenn::zero;
  for (int k = 0; k < ndirs; ++k) {
    const int mu = dirs[k];
    Fenn::LatticeColorMatrix gdag_fwd = Fenn::shift(gdag, +1, mu);
    Fenn::LatticeColorMatrix ug;
    // Formed on all sites, not just s: the backward shift reads ug at x - mu, on the other
    // checkerboard.
    ug = g * u[mu] * gdag_fwd;
    Fenn::LatticeColorMatrix ug_back = Fenn::shift(ug, -1, mu);
    w[s] = w + ug + Fenn::adj(ug_back);
  }

  Fenn::multi1d<Fenn::LatticeReal> r(4);
  su2Extract(r, w, su2_index, s);

  Fenn::LatticeReal r_l;
  r_l[s] = Fenn::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
  Fenn::LatticeBoolean mask;
  mask[s] = r_l > fuzz;
  Fenn::LatticeReal inv;
  inv[s] = 1.0 / Fenn::where(mask, r_l, 1.0);

  // The conjugate of the normalised projection of w; the unit where w has no
  // part in this subgroup.
  Fenn::multi1d<Fenn::LatticeReal> a(4);
  a[0][s] = Fenn::where(mask, r[0] * inv, 1.0);
  for (int k = 1; k < 4; ++k) {
    a[k][s] = Fenn::where(mask, -(r[k] * inv), 0.0);
  }

  if (ordo) {
    Fenn::LatticeReal theta;
    theta[s] = Fenn::acos(a[0]);
    Fenn::LatticeReal s_old;
    s_old[s] = Fenn::sin(theta);
    Fenn::LatticeReal theta_new;
    theta_new[s] = theta * orpara;
    Fenn::LatticeBoolean axis;
    axis[s] = s_old > fuzz;
    Fenn::LatticeReal f;
    // Scaling the vector part by this ratio keeps unit length: a[0] = 0.5 with orpara 1.5 turns 60
    // degrees into 90, so f is about 1.155.
    f[s] = Fenn::where(axis, Fenn::sin(theta_new) / Fenn::where(axis, s_old, 1.0), 0.0);
    a[0][s] = Fenn::cos(theta_new);
    for (int k = 1; k < 4; ++k) {
      a[k][s] = a[k] * f;
    }
  }

  Fenn::LatticeColorMatrix v;
  sunFill(v, a, su2_index, s);
  Fenn::LatticeColorMatrix tmp;
  tmp[s] = v * g;
  g[s] = tmp;
}

} // namespace Tamrik
