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
#include "fenn/multi.h"
#include "fenn/reduce.h"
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

// The same on five-dimensional fields, slice by slice (cgStep still one
// global sum). Instantiated for LatticeFermion slices.
template <class T>
double cgStep(Fenn::multi1d<T>& x, Fenn::multi1d<T>& r, const Fenn::multi1d<T>& p,
              const Fenn::multi1d<T>& q, double a, const Fenn::OrderedSubset& s);
template <class T>
void cgDirection(Fenn::multi1d<T>& p, const Fenn::multi1d<T>& r, double b,
                 const Fenn::OrderedSubset& s);

// What a CG kernel does to whole fields, for one field or an array of
// slices: shape like another, y = x and y = a - b on s, |x|^2 on s
// (collective), the words of all slices of one site.
template <class T> void cgShape(T&, const T&) {}
template <class T> void cgShape(Fenn::multi1d<T>& y, const Fenn::multi1d<T>& like) {
  y.resize(like.size());
}
template <class T> void cgAssign(T& y, const T& x, const Fenn::OrderedSubset& s) { y[s] = x; }
template <class T>
void cgAssign(Fenn::multi1d<T>& y, const Fenn::multi1d<T>& x, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < y.size(); ++n) {
    y[n][s] = x[n];
  }
}
template <class T> void cgDiff(T& y, const T& a, const T& b, const Fenn::OrderedSubset& s) {
  y[s] = a - b;
}
template <class T>
void cgDiff(Fenn::multi1d<T>& y, const Fenn::multi1d<T>& a, const Fenn::multi1d<T>& b,
            const Fenn::OrderedSubset& s) {
  for (int n = 0; n < y.size(); ++n) {
    y[n][s] = a[n] - b[n];
  }
}
template <class T> double cgNorm2(const T& x, const Fenn::OrderedSubset& s) {
  return Fenn::norm2(x, s).elem().elem().elem().elem();
}
template <class T> double cgNorm2(const Fenn::multi1d<T>& x, const Fenn::OrderedSubset& s) {
  double v = 0;
  for (int n = 0; n < x.size(); ++n) {
    v += cgNorm2(x[n], s);
  }
  return v;
}
template <class T> unsigned long cgWords(const T&) { return siteWords<T>(); }
template <class T> unsigned long cgWords(const Fenn::multi1d<T>& x) {
  return static_cast<unsigned long>(siteWords<T>()) * static_cast<unsigned long>(x.size());
}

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
