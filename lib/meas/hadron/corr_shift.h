#pragma once
// Correlators moved to the source time: entry j of the result holds time
// slice (t0 + j) mod L of a projection, so entry 0 is the source slice. Any
// t0 is taken modulo L. Local.

#include "fenn/lattice.h"

namespace Tamrik {

// The entry of slice t for a source at t0 among L slices.
inline int fromSourceIndex(int t, int t0, int L) {
  const int d = (t - t0) % L;
  return d < 0 ? d + L : d;
}

// Row k of a projection [momentum][slice], moved to the source time.
Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi2d<Fenn::Complex>& h, int k, int t0);
// Field f, momentum k of a projection [field][momentum][slice], moved.
Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi3d<Fenn::Complex>& h, int f, int k, int t0);

} // namespace Tamrik
