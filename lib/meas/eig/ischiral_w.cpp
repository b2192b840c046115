/*
 * Classifies a field by comparing its squared norm with its gamma_5 expectation value.
 */
#include "meas/eig/ischiral_w.h"

#include <cmath>

#include "fenn/evaluate.h"
#include "fenn/gamma.h"
#include "fenn/reduce.h"

namespace Tamrik {

Chirality isChiralVector(const Fenn::LatticeFermion& chi) {
  const double n = Fenn::norm2(chi).elem().elem().elem().elem();
  const Fenn::LatticeFermion g = Fenn::Gamma(15) * chi;
  const double c = Fenn::innerProductReal(chi, g).elem().elem().elem().elem();
  // Multiplying by |c| instead of dividing keeps the zero field defined: 0 > 0 fails.
  if (n - std::fabs(c) > std::fabs(c) * fuzz) {
    return CH_NONE;
  }
  return c > 0 ? CH_PLUS : CH_MINUS;
}

} // namespace Tamrik
