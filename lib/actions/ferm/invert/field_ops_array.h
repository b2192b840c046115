#pragma once
// The few field operations the Krylov solvers of this folder need, for one
// four-dimensional field and for an array of fifth-dimension slices, on a
// subset s: a solver written once on them runs on both. Reductions are
// collective (global sums, summed over slices); updates are local site work.

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/reduce.h"
#include "fenn/subset.h"

namespace Tamrik {
namespace KrylovOps {

inline double realOf(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

template <class T> double sumNorm2(const T& x, const Fenn::OrderedSubset& s) {
  return realOf(Fenn::norm2(x, s));
}
template <class T> double sumNorm2(const Fenn::multi1d<T>& x, const Fenn::OrderedSubset& s) {
  double v = 0;
  for (int n = 0; n < x.size(); ++n) {
    v += realOf(Fenn::norm2(x[n], s));
  }
  return v;
}

template <class T> double sumInnerReal(const T& x, const T& y, const Fenn::OrderedSubset& s) {
  return realOf(Fenn::innerProductReal(x, y, s));
}
template <class T>
double sumInnerReal(const Fenn::multi1d<T>& x, const Fenn::multi1d<T>& y,
                 const Fenn::OrderedSubset& s) {
  double v = 0;
  for (int n = 0; n < x.size(); ++n) {
    v += realOf(Fenn::innerProductReal(x[n], y[n], s));
  }
  return v;
}

// Slices of an array field, or the field itself.
template <class T> int slices(const T&) {
  return 1;
}
template <class T> int slices(const Fenn::multi1d<T>& x) {
  return x.size();
}
template <class T> T& slice(T& x, int) {
  return x;
}
template <class T> const T& slice(const T& x, int) {
  return x;
}
template <class T> T& slice(Fenn::multi1d<T>& x, int n) {
  return x[n];
}
template <class T> const T& slice(const Fenn::multi1d<T>& x, int n) {
  return x[n];
}

// y = x
template <class F> void copy(F& y, const F& x, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < slices(x); ++n) {
    slice(y, n)[s] = slice(x, n);
  }
}
// y = 0
template <class F> void zero(F& y, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < slices(y); ++n) {
    slice(y, n)[s] = Fenn::zero;
  }
}
// y = y + a x
template <class F> void axpy(F& y, double a, const F& x, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < slices(x); ++n) {
    slice(y, n)[s] = slice(y, n) + Fenn::Real(a) * slice(x, n);
  }
}
// y = a x + b y
template <class F> void axpby(F& y, double a, const F& x, double b, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < slices(x); ++n) {
    slice(y, n)[s] = Fenn::Real(a) * slice(x, n) + Fenn::Real(b) * slice(y, n);
  }
}
// y = a x
template <class F> void scale(F& y, double a, const F& x, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < slices(x); ++n) {
    slice(y, n)[s] = Fenn::Real(a) * slice(x, n);
  }
}
// y = a - b
template <class F> void diff(F& y, const F& a, const F& b, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < slices(a); ++n) {
    slice(y, n)[s] = slice(a, n) - slice(b, n);
  }
}

} // namespace KrylovOps
} // namespace Tamrik
