/*
 * Copies one row of a projection into a new array that begins at the source slice.
 */
#include "meas/hadron/corr_shift.h"

namespace Tamrik {

Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi2d<Fenn::Complex>& h, int k, int t0) {
  const int L = h.size1();
  Fenn::multi1d<Fenn::Complex> m(L);
  for (int t = 0; t < L; ++t) {
    // For L = 4 and t0 = 1, slice 0 lands in entry 3.
    m[fromSourceIndex(t, t0, L)] = h(k, t);
  }
  return m;
}

Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi3d<Fenn::Complex>& h, int f, int k, int t0) {
  const int L = h.size1();
  Fenn::multi1d<Fenn::Complex> m(L);
  for (int t = 0; t < L; ++t) {
    m[fromSourceIndex(t, t0, L)] = h(f, k, t);
  }
  return m;
}

} // namespace Tamrik
