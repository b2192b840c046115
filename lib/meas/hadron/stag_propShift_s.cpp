/*
 * Moves staggered fields across the hypercube by a displacement of zeros and ones, and converts
 * such displacements to and from corner indices. The public overloads fix the field type and
 * forward to two templates: a plain shift that takes the set directions in ascending order, and a
 * covariant one that averages over their orders by means of path_permutations. shiftDeltaPropKind
 * picks the template and the symmetric flag from an integer kind. Both templates check the
 * displacement before the first shift.
 */
#include "meas/hadron/stag_propShift_s.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/map.h"
#include "meas/smear/displace.h"

namespace Tamrik {

namespace {

// Orders of the set directions: row k, step l gives the slot into the
// ascending list of set directions. For m set directions the first m! rows,
// cut to their first m entries, are the m! permutations of 0..m-1.
const int path_permutations[24][4] = {
    {0, 1, 2, 3}, {1, 0, 2, 3}, {0, 2, 1, 3}, {2, 0, 1, 3}, {1, 2, 0, 3}, {2, 1, 0, 3},
    {0, 1, 3, 2}, {1, 0, 3, 2}, {0, 3, 1, 2}, {3, 0, 1, 2}, {1, 3, 0, 2}, {3, 1, 0, 2},
    {0, 2, 3, 1}, {0, 3, 2, 1}, {2, 0, 3, 1}, {2, 3, 0, 1}, {3, 2, 0, 1}, {3, 0, 2, 1},
    {1, 2, 3, 0}, {1, 3, 2, 0}, {2, 1, 3, 0}, {2, 3, 1, 0}, {3, 1, 2, 0}, {3, 2, 1, 0},
};

// This is separate from checkDelta because PropIndexTodelta overwrites the entries: there only the
// size matters, not the old values.
void checkDeltaSize(const Fenn::multi1d<int>& delta) {
  if (delta.size() != Fenn::Nd) {
    FennIO::cerr << "Delta has to have Nd elements as opposed to " << delta.size();
    Fenn::Fenn_abort(1);
  }
}

void checkDelta(const Fenn::multi1d<int>& delta) {
  // The size comes first, since the loop below reads Nd entries.
  checkDeltaSize(delta);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (delta[mu] != 0 && delta[mu] != 1) {
      FennIO::cerr << "Delta must be made up of either zeros or ones. Element " << mu
                   << " has value " << delta[mu] << "\n";
      Fenn::Fenn_abort(1);
    }
  }
}

template <class T>
T shiftDeltaProp_t(const Fenn::multi1d<int>& delta, const T& src, bool symmetric) {
  checkDelta(delta);
  T field = src;
  // One order is enough here, because plain shifts along different directions commute. With
  // symmetric set, two set directions give the average of four displaced sites, each with weight
  // 1/4.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (delta[mu] != 1) {
      continue;
    }
    if (symmetric) {
      // Both neighbours are taken from the same field before it is overwritten; otherwise the
      // backward step would start from the already shifted one.
      T f = Fenn::shift(field, +1, mu);
      T b = Fenn::shift(field, -1, mu);
      field = 0.5 * (f + b);
    } else {
      T f = Fenn::shift(field, +1, mu);
      field = f;
    }
  }
  return field;
}

template <class T>
T shiftDeltaPropCov_t(const Fenn::multi1d<int>& delta, const T& src,
                      const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool symmetric) {
  T result = Fenn::zero;
  checkDelta(delta);
  int dirs[4];
  int n = 0;
  // Collects the set directions in ascending order: delta {0,1,0,1} gives dirs = {1,3} and n = 2.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (delta[mu] == 1) {
      dirs[n++] = mu;
    }
  }
  // This is n!, the number of table rows to use: 6 for three set directions. For n = 0 it stays 1,
  // and the single pass without steps returns src itself.
  int orders = 1;
  for (int k = 2; k <= n; ++k) {
    orders *= k;
  }
  // Covariant paths that take the same steps in a different order pass through different links and
  // generally differ, so every order contributes with equal weight.
  for (int k = 0; k < orders; ++k) {
    T a = src;
    T b = src;
    for (int l = 0; l < n; ++l) {
      // The table holds slots, not directions: with dirs = {1,3}, row 1 steps along direction 3
      // first and then along 1.
      const int d = dirs[path_permutations[k][l]];
      displacement(u, a, +1, d);
      // a and b are equal at the start of each step. Averaging the forward and backward results
      // and copying the average back to b restores that, so three steps cover 8 signed paths with
      // weight 1/8 each.
      if (symmetric) {
        displacement(u, b, -1, d);
        a += b;
        a = 0.5 * a;
        b = a;
      }
    }
    result += a;
  }
  const double inv = 1.0 / static_cast<double>(orders);
  result = inv * result;
  return result;
}

// The two plain kinds ignore the links u; the two covariant kinds need them.
template <class T>
T shiftByKind(Fenn::multi1d<int>& delta, const T& src,
              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int kind) {
  switch (kind) {
  case NON_GAUGE_INVAR:
    return shiftDeltaProp_t(delta, src, false);
  case GAUGE_INVAR:
    return shiftDeltaPropCov_t(delta, src, u, false);
  case SYM_NON_GAUGE_INVAR:
    return shiftDeltaProp_t(delta, src, true);
  case SYM_GAUGE_INVAR:
    return shiftDeltaPropCov_t(delta, src, u, true);
  default:
    FennIO::cerr << "Shift type " << kind << " unsupported."
                 << "\n";
    Fenn::Fenn_abort(1);
  }
}

} // namespace

Stag_shift_option stagShiftKind(bool gauge_shift, bool sym_shift) {
  if (gauge_shift) {
    return sym_shift ? SYM_GAUGE_INVAR : GAUGE_INVAR;
  }
  return sym_shift ? SYM_NON_GAUGE_INVAR : NON_GAUGE_INVAR;
}

int deltaToPropIndex(Fenn::multi1d<int>& delta) {
  checkDelta(delta);
  // With the entries checked to be 0 or 1, the sum is a unique number in 0..15: {1,0,1,0} gives 1
  // + 4 = 5.
  return delta[0] + 2 * delta[1] + 4 * delta[2] + 8 * delta[3];
}

void PropIndexTodelta(int src_index, Fenn::multi1d<int>& delta) {
  checkDeltaSize(delta);
  if (src_index < 0 || src_index > 15) {
    FennIO::cerr << "src_index out of range " << src_index << "\n";
    Fenn::Fenn_abort(1);
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // Bit mu of the index becomes entry mu, so 6 gives {0,1,1,0}.
    delta[mu] = (src_index >> mu) & 1;
  }
}

Fenn::LatticeStaggeredPropagator shiftDeltaProp(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredPropagator& src) {
  return shiftDeltaProp_t(delta, src, false);
}

Fenn::LatticeStaggeredPropagator shiftDeltaProp(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredPropagator& src,
                                                bool symmetric) {
  return shiftDeltaProp_t(delta, src, symmetric);
}

Fenn::LatticeStaggeredFermion shiftDeltaProp(Fenn::multi1d<int>& delta,
                                             const Fenn::LatticeStaggeredFermion& src,
                                             bool symmetric) {
  return shiftDeltaProp_t(delta, src, symmetric);
}

Fenn::LatticeStaggeredPropagator shiftDeltaPropCov(Fenn::multi1d<int>& delta,
                                                   const Fenn::LatticeStaggeredPropagator& src,
                                                   Fenn::multi1d<Fenn::LatticeColorMatrix> u,
                                                   bool symmetric) {
  return shiftDeltaPropCov_t(delta, src, u, symmetric);
}

Fenn::LatticeStaggeredFermion shiftDeltaPropCov(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredFermion& src,
                                                Fenn::multi1d<Fenn::LatticeColorMatrix> u,
                                                bool symmetric) {
  return shiftDeltaPropCov_t(delta, src, u, symmetric);
}

Fenn::LatticeStaggeredPropagator
shiftDeltaPropKind(Fenn::multi1d<int>& delta, const Fenn::LatticeStaggeredPropagator& src,
                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int shift_kind) {
  return shiftByKind(delta, src, u, shift_kind);
}

Fenn::LatticeStaggeredFermion shiftDeltaPropKind(Fenn::multi1d<int>& delta,
                                                 const Fenn::LatticeStaggeredFermion& src,
                                                 const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                                 int shift_kind) {
  return shiftByKind(delta, src, u, shift_kind);
}

} // namespace Tamrik
