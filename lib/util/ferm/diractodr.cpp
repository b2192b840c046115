/*
 * Builds the matrix on each call by zeroing all sixteen entries and then writing the eight nonzero
 * ones.
 */
#include "util/ferm/diractodr.h"

#include <cmath>

namespace Tamrik {

Fenn::SpinMatrix DiracToDRMat() {
  Fenn::SpinMatrix u;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      u.elem().elem(i, j).elem() = Fenn::RComplex<double>(0.0, 0.0);
    }
  }
  const double a = 1.0 / std::sqrt(2.0);
  // Each row has two entries, giving norm 1/2 + 1/2 = 1; rows 0 and 2 share columns 1 and 3 and
  // cancel as 1/2 - 1/2.
  constexpr int plus[4][2] = {{0, 1}, {1, 2}, {2, 1}, {2, 3}};
  constexpr int minus[4][2] = {{0, 3}, {1, 0}, {3, 0}, {3, 2}};
  for (const auto& p : plus) {
    u.elem().elem(p[0], p[1]).elem() = Fenn::RComplex<double>(a, 0.0);
  }
  for (const auto& p : minus) {
    u.elem().elem(p[0], p[1]).elem() = Fenn::RComplex<double>(-a, 0.0);
  }
  return u;
}

} // namespace Tamrik
