#pragma once
// The vector operations the eigensolvers are written in, for both shapes of
// vector: a four-dimensional LatticeFermion and a five-dimensional array of
// slices (Fenn::multi1d<LatticeFermion>). Every operation reads and writes
// the sites of the subset s only; inner products and norms of an array are
// the sums of the slice values. Inner products and norms are collective
// (global sums); the updates are local. Internal to lib/meas/eig.

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/reduce.h"
#include "fenn/subset.h"

namespace Tamrik::EigVec {

using Fenn::Complex;
using Fenn::LatticeFermion;
using Fenn::OrderedSubset;
using Fenn::Real;
using Slices = Fenn::multi1d<LatticeFermion>;

inline double toDouble(const Real& r) {
  return r.elem().elem().elem().elem();
}
inline double re(const Complex& z) {
  return z.elem().elem().elem().real();
}
inline double im(const Complex& z) {
  return z.elem().elem().elem().imag();
}
inline Complex cplx(double r, double i) {
  return Fenn::cmplx(Real(r), Real(i));
}

// ---- four-dimensional ----------------------------------------------------

inline Complex inner(const LatticeFermion& a, const LatticeFermion& b, const OrderedSubset& s) {
  return Fenn::innerProduct(a, b, s);
}
inline double innerReal(const LatticeFermion& a, const LatticeFermion& b, const OrderedSubset& s) {
  return toDouble(Fenn::innerProductReal(a, b, s));
}
inline double norm2(const LatticeFermion& a, const OrderedSubset& s) {
  return toDouble(Fenn::norm2(a, s));
}
inline void copy(LatticeFermion& d, const LatticeFermion& x, const OrderedSubset& s) {
  d[s] = x;
}
inline void scale(LatticeFermion& x, double r, const OrderedSubset& s) {
  x[s] = Real(r) * x;
}
// y += a x
inline void axpy(LatticeFermion& y, const Complex& a, const LatticeFermion& x,
                 const OrderedSubset& s) {
  y[s] += a * x;
}
inline void axpy(LatticeFermion& y, double a, const LatticeFermion& x, const OrderedSubset& s) {
  y[s] += Real(a) * x;
}
// d = a x + b y
inline void combine(LatticeFermion& d, double a, const LatticeFermion& x, double b,
                    const LatticeFermion& y, const OrderedSubset& s) {
  d[s] = Real(a) * x + Real(b) * y;
}
// d = a x + b y with a complex b
inline void combine(LatticeFermion& d, double a, const LatticeFermion& x, const Complex& b,
                    const LatticeFermion& y, const OrderedSubset& s) {
  d[s] = Real(a) * x + b * y;
}
inline void swap(LatticeFermion& a, LatticeFermion& b, const OrderedSubset& s) {
  LatticeFermion t;
  t[s] = a;
  a[s] = b;
  b[s] = t;
}
inline LatticeFermion like(const LatticeFermion&) {
  return LatticeFermion();
}

// ---- five-dimensional: slice by slice ------------------------------------

// One global sum for all slices.
inline Complex inner(const Slices& a, const Slices& b, const OrderedSubset& s) {
  Fenn::LatticeComplex t;
  t[s] = Fenn::zero;
  for (int k = 0; k < a.size(); ++k) {
    t[s] += Fenn::localInnerProduct(a[k], b[k]);
  }
  return Fenn::sum(t, s);
}
inline double innerReal(const Slices& a, const Slices& b, const OrderedSubset& s) {
  return toDouble(Fenn::innerProductReal(a, b, s));
}
inline double norm2(const Slices& a, const OrderedSubset& s) {
  return toDouble(Fenn::norm2(a, s));
}
inline void copy(Slices& d, const Slices& x, const OrderedSubset& s) {
  for (int k = 0; k < x.size(); ++k)
    copy(d[k], x[k], s);
}
inline void scale(Slices& x, double r, const OrderedSubset& s) {
  for (int k = 0; k < x.size(); ++k)
    scale(x[k], r, s);
}
inline void axpy(Slices& y, const Complex& a, const Slices& x, const OrderedSubset& s) {
  for (int k = 0; k < x.size(); ++k)
    axpy(y[k], a, x[k], s);
}
inline void axpy(Slices& y, double a, const Slices& x, const OrderedSubset& s) {
  for (int k = 0; k < x.size(); ++k)
    axpy(y[k], a, x[k], s);
}
inline void combine(Slices& d, double a, const Slices& x, double b, const Slices& y,
                    const OrderedSubset& s) {
  for (int k = 0; k < x.size(); ++k)
    combine(d[k], a, x[k], b, y[k], s);
}
inline void combine(Slices& d, double a, const Slices& x, const Complex& b, const Slices& y,
                    const OrderedSubset& s) {
  for (int k = 0; k < x.size(); ++k)
    combine(d[k], a, x[k], b, y[k], s);
}
inline void swap(Slices& a, Slices& b, const OrderedSubset& s) {
  for (int k = 0; k < a.size(); ++k)
    swap(a[k], b[k], s);
}
inline Slices like(const Slices& v) {
  return Slices(v.size());
}

// ---- sets of vectors ------------------------------------------------------

inline int count(const Fenn::multi1d<LatticeFermion>& psi) {
  return psi.size();
}
inline int count(const Fenn::multi2d<LatticeFermion>& psi) {
  return psi.size2();
}

} // namespace Tamrik::EigVec
