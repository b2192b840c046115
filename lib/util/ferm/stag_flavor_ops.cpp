/*
 * Applies spin-taste operators to staggered propagators by composing one primitive, the symmetric
 * covariant shift, with site signs. Vector operators take one signed shift; tensor and pathAverage
 * receive the eta or zeta path function as a pointer and combine its results over ordered
 * direction lists. The four-direction paths and their parities come from a static table that row()
 * fills on first access. A bad direction stops the job in checkDirection before a link is indexed.
 */
#include "util/ferm/stag_flavor_ops.h"

#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"

namespace Tamrik::StaggeredFlavorOperators {

AntiSymmetricTensor4D::Datum AntiSymmetricTensor4D::eps[24];
bool AntiSymmetricTensor4D::Initialized = false;

void AntiSymmetricTensor4D::Datum::init(int i, int j, int k, int l, const Fenn::Real& s) {
  indx.resize(4);
  indx[0] = i;
  indx[1] = j;
  indx[2] = k;
  indx[3] = l;
  sign = s;
}

// The last column is +1 for an even number of inversions: 0,3,1,2 has two (3 before 1, 3 before
// 2), while 0,3,2,1 has three and gets -1.
void AntiSymmetricTensor4D::InitializeTable() {
  // Each row: an ordered path through all four directions and its parity.
  static const int rows[24][5] = {
      {0, 1, 2, 3, +1}, {0, 3, 1, 2, +1}, {0, 2, 3, 1, +1}, {0, 3, 2, 1, -1}, {0, 1, 3, 2, -1},
      {0, 2, 1, 3, -1}, {1, 0, 2, 3, -1}, {1, 3, 0, 2, -1}, {1, 2, 3, 0, -1}, {1, 3, 2, 0, +1},
      {1, 0, 3, 2, +1}, {1, 2, 0, 3, +1}, {2, 1, 0, 3, -1}, {2, 3, 1, 0, -1}, {2, 0, 3, 1, -1},
      {2, 3, 0, 1, +1}, {2, 1, 3, 0, +1}, {2, 0, 1, 3, +1}, {3, 1, 2, 0, -1}, {3, 0, 1, 2, -1},
      {3, 2, 0, 1, -1}, {3, 0, 2, 1, +1}, {3, 1, 0, 2, +1}, {3, 2, 1, 0, +1},
  };
  for (int r = 0; r < 24; ++r) {
    eps[r].init(rows[r][0], rows[r][1], rows[r][2], rows[r][3],
                Fenn::Real(rows[r][4] > 0 ? 1.0 : -1.0));
  }
  Initialized = true;
}

const AntiSymmetricTensor4D::Datum& AntiSymmetricTensor4D::row(int r) {
  if (!Initialized) {
    InitializeTable();
  }
  if (r < 0 || r >= 24) {
    Fenn::Fenn_error_exit("AntiSymmetricTensor4D: row %d is outside 0..23", r);
  }
  return eps[r];
}

Fenn::multi1d<int> AntiSymmetricTensor4D::eps_indx(int r) {
  return row(r).indx;
}

Fenn::Real AntiSymmetricTensor4D::eps_sign(int r) {
  return row(r).sign;
}

namespace {

void checkDirection(const char* who, int mu) {
  if (mu < 0 || mu >= Fenn::Nd) {
    Fenn::Fenn_error_exit("%s: direction %d is outside 0..%d", who, mu, Fenn::Nd - 1);
  }
}

// x(n) *= (-1)^(sum of n_nu over nu in [first, last)).
void applySign(LatticeStaggeredPropagator& x, int first, int last) {
  // An empty range leaves the phase at 1, as for eta with mu = 0. With first = 0, last = 2 and n =
  // (1, 2, ...), the odd n_0 flips it to -1 and the even n_1 keeps it.
  Fenn::LatticeReal phase = 1.0;
  for (int nu = first; nu < last; ++nu) {
    const Fenn::LatticeInteger coord = Fenn::Layout::latticeCoordinate(nu);
    const Fenn::LatticeReal flipped = Fenn::where(coord % 2 == 1, -phase, phase);
    phase = flipped;
  }
  x = phase * x;
}

using Shift = void (*)(LatticeStaggeredPropagator&, const LatticeStaggeredPropagator&, const Gauge&,
                       const Fenn::multi1d<int>&);

// dest = 1/2 [shift(nu) shift(mu) - shift(mu) shift(nu)] src.
void tensor(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src, const Gauge& u,
            int mu, int nu, Shift path) {
  // Path lists run from their first entry, so this term applies mu before nu. Equal directions
  // make both paths identical and the difference exactly zero.
  Fenn::multi1d<int> dirs(2);
  dirs[0] = mu;
  dirs[1] = nu;
  path(dest, src, u, dirs);
  dirs[0] = nu;
  dirs[1] = mu;
  LatticeStaggeredPropagator tmp;
  // src is read again after dest was written, so dest and src must be different fields.
  path(tmp, src, u, dirs);
  dest -= tmp;
  dest *= 0.5;
}

// dest = sum over the table rows whose first direction is mu (every row when
// mu < 0) of sign / divisor times the path of the row applied to src.
void pathAverage(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                 const Gauge& u, int mu, double divisor, Shift path) {
  // dest is cleared before src is read, so here too they must be different fields.
  dest = Fenn::zero;
  LatticeStaggeredPropagator t;
  for (int r = 0; r < 24; ++r) {
    const Fenn::multi1d<int> dirs = AntiSymmetricTensor4D::eps_indx(r);
    // A negative mu keeps all 24 rows; otherwise six pass, each costing four covariant shifts.
    if (mu >= 0 && dirs[0] != mu) {
      continue;
    }
    path(t, src, u, dirs);
    dest += (AntiSymmetricTensor4D::eps_sign(r) / divisor) * t;
  }
}

} // namespace

void StaggeredEta(LatticeStaggeredPropagator& x, int mu) {
  checkDirection("StaggeredEta", mu);
  applySign(x, 0, mu);
}

void StaggeredZeta(LatticeStaggeredPropagator& x, int mu) {
  checkDirection("StaggeredZeta", mu);
  applySign(x, mu + 1, Fenn::Nd);
}

void SymShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
              const Gauge& u, int mu) {
  checkDirection("SymShift", mu);
  const LatticeStaggeredPropagator a = Fenn::shift(src, +1, mu);
  // The link of the backward hop lives at n - mu, so its adjoint multiplies src there and the
  // finished product is shifted to n.
  const LatticeStaggeredPropagator t = Fenn::adj(u[mu]) * src;
  const LatticeStaggeredPropagator b = Fenn::shift(t, -1, mu);
  // src is no longer needed once a and b are built, so dest may be the same field as src.
  dest = u[mu] * a + b;
}

void EtaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
              const Gauge& u, int mu) {
  // eta_mu depends only on coordinates below mu, which a hop along mu leaves unchanged, so both
  // neighbours carry the same sign.
  SymShift(dest, src, u, mu);
  StaggeredEta(dest, mu);
}

void ZetaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
               const Gauge& u, int mu) {
  SymShift(dest, src, u, mu);
  StaggeredZeta(dest, mu);
}

void EtaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
              const Gauge& u, const Fenn::multi1d<int>& dirs) {
  // t holds the input of the next hop: for dirs = {1, 2} it is src, then the signed shift of src
  // along 1, whose shift along 2 ends in dest.
  LatticeStaggeredPropagator t = src;
  for (int i = 0; i < dirs.size(); ++i) {
    EtaShift(dest, t, u, dirs[i]);
    t = dest;
  }
}

void ZetaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
               const Gauge& u, const Fenn::multi1d<int>& dirs) {
  LatticeStaggeredPropagator t = src;
  for (int i = 0; i < dirs.size(); ++i) {
    ZetaShift(dest, t, u, dirs[i]);
    t = dest;
  }
}

void FlavorScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                  const Gauge&) {
  dest = src;
}

void SpinScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                const Gauge&) {
  dest = src;
}

void FlavorVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                  const Gauge& u, int mu) {
  ZetaShift(dest, src, u, mu);
}

void SpinVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                const Gauge& u, int mu) {
  EtaShift(dest, src, u, mu);
}

void FlavorTensor(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                  const Gauge& u, int mu, int nu) {
  // The Shift pointer type selects the direction-list overload of ZetaShift.
  tensor(dest, src, u, mu, nu, ZetaShift);
}

void SpinTensor(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                const Gauge& u, int mu, int nu) {
  tensor(dest, src, u, mu, nu, EtaShift);
}

void FlavorAxialVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                       const Gauge& u, int mu) {
  // Checked here because pathAverage takes a negative mu as a request for all 24 paths, which
  // would then be summed with divisor 6.
  checkDirection("FlavorAxialVector", mu);
  pathAverage(dest, src, u, mu, 6.0, ZetaShift);
}

void SpinAxialVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                     const Gauge& u, int mu) {
  checkDirection("SpinAxialVector", mu);
  pathAverage(dest, src, u, mu, 6.0, EtaShift);
}

void FlavorPseudoScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                        const Gauge& u) {
  // -1 keeps every row; as 24 = 4 * 6, the result is a quarter of the sum of the four axial
  // vectors.
  pathAverage(dest, src, u, -1, 24.0, ZetaShift);
}

void SpinPseudoScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                      const Gauge& u) {
  pathAverage(dest, src, u, -1, 24.0, EtaShift);
}

} // namespace Tamrik::StaggeredFlavorOperators
