#pragma once
// The fused vector steps of the conjugate-gradient solvers, on the site
// words of a field's ordered subset (its contiguous site range):
//
//   cgStep       x += a p; r -= a q; then |r|^2 of the new r, one pass
//   cgDirection  p = r + b p
//
// Each output word is exactly what the separate whole-field statements give
// (std::fma per update, the squared norm with the partial sums and order of
// the library's norm kernel), so a solve built on them follows the same path
// as one written step by step. cgStep is collective (it ends in one global
// sum, the same value on every node); cgDirection is local. Instantiated for
// LatticeFermion and LatticeStaggeredFermion. Beside them: siteWords (the
// words of a site, which the flop counts scale with), cgValue (a Real as a
// double) and cgReportMiss (the lines of a missed target, primary node).

#include "fenn/lattice.h"
#include "fenn/subset.h"

#include <cstddef>

namespace Tamrik {

// The words of one site of T: its flop counts scale with them (48 per site
// for a norm of a four-spinor is 2 per word).
template <class T> constexpr int siteWords() {
  return static_cast<int>(sizeof(typename T::Subtype_t) / sizeof(double));
}

template <class T>
double cgStep(T& x, T& r, const T& p, const T& q, double a, const Fenn::OrderedSubset& s);

template <class T> void cgDirection(T& p, const T& r, double b, const Fenn::OrderedSubset& s);

// The raw loops over n words (n a multiple of 6); cgStepWords returns the
// node-local squared norm.
double cgStepWords(double* x, double* r, const double* p, const double* q, double a,
                   std::ptrdiff_t n);
void cgDirectionWords(double* p, const double* r, double b, std::ptrdiff_t n);

} // namespace Tamrik

namespace Tamrik {
// The lines of a solve that missed its target, after "Nonconvergence
// Warning": the count and the recursion's rsd^2 (or the breakdown), then the
// true residual; on the primary node's error stream.
void cgReportMiss(const char* who, bool brokeDown, int k, double cp, double trueResid,
                  const char* residName);

inline double cgValue(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
} // namespace Tamrik
