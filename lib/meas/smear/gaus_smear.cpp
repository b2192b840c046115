/*
 * Smears a field by repeated Klein-Gordon applications, with the scale and mass term chosen so
 * that each pass adds a small multiple of the Laplacian. Both numbers are computed once, after the
 * same finiteness test that callers can run beforehand.
 */
#include "meas/smear/gaus_smear.h"

#include <cmath>

#include "actions/boson/operator/klein_gord.h"
#include "fenn/init.h"

namespace Tamrik {

namespace {

double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// f = -width^2 / (4 N), the factor applied before each Klein-Gordon pass
// whose mass term 1/f turns it into chi + (width^2 / (4 N)) L chi.
double passFactor(double width, int iterations) {
  // The 4LL makes the product 64-bit, so a large count cannot overflow int. Width 2 with 10
  // iterations gives f = -4/40 = -0.1.
  return -(width * width) / static_cast<double>(4LL * iterations);
}

template <class T>
void gausSmearT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, T& chi, const Fenn::Real& width,
                int iterations, int j_decay) {
  if (iterations <= 0) {
    return;
  }
  if (!gausSmearWeightIsFinite(value(width), iterations)) {
    Fenn::Fenn_error_exit("gausSmear: width %g with %d iterations gives no finite smearing weight",
                          value(width), iterations);
  }
  const Fenn::Real f(passFactor(value(width), iterations));
  // For f = -0.1 this is m = -10, and m times the scaled field gives back chi itself.
  const Fenn::Real m(1.0 / value(f));
  for (int n = 0; n < iterations; ++n) {
    const T psi = chi * f;
    klein_gord(u, psi, chi, m, j_decay);
  }
}

} // namespace

bool gausSmearWeightIsFinite(double width, int iterations) {
  if (iterations <= 0) {
    return true;
  }
  const double f = passFactor(width, iterations);
  // The reciprocal is tested separately because a tiny non-zero f can still overflow it. A width
  // whose square underflows to zero fails on f != 0.0.
  return std::isfinite(f) && f != 0.0 && std::isfinite(1.0 / f);
}

#define TAMRIK_GAUS_SMEAR_FORM(Field)                                                              \
  void gausSmear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Field& chi,                     \
                 const Fenn::Real& width, int iterations, int j_decay) {                           \
    gausSmearT(u, chi, width, iterations, j_decay);                                                \
  }

TAMRIK_GAUS_SMEAR_FORM(Fenn::LatticePropagator)
TAMRIK_GAUS_SMEAR_FORM(Fenn::LatticeStaggeredPropagator)
TAMRIK_GAUS_SMEAR_FORM(Fenn::LatticeFermion)
TAMRIK_GAUS_SMEAR_FORM(Fenn::LatticeColorVector)

#undef TAMRIK_GAUS_SMEAR_FORM

} // namespace Tamrik
