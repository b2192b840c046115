/*
 * Approximates the inverse of K = M^dag M by a Chebyshev polynomial and builds a preconditioned
 * operator and its force on top. The polynomial exists in two forms: operator() runs a three-term
 * recurrence, while applyA and deriv multiply out factors over the complex roots prepared by the
 * constructor. Both forms must describe the same polynomial, so the degree, bounds, roots and
 * scale have to change together.
 */
#include "actions/ferm/linop/lpoly.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/lattice.h"

#include <cmath>

namespace Tamrik {

namespace {
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

Fenn::Complex cplx(std::complex<double> z) {
  return Fenn::cmplx(Fenn::Real(z.real()), Fenn::Real(z.imag()));
}

void zeroForce(GaugeLinks& ds_u) {
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
  }
}
} // namespace

template <class T, class P, class Q>
lpoly<T, P, Q>::lpoly(Handle<const Op> M_, int degree_, const Fenn::Real& lower_,
                      const Fenn::Real& upper_)
    : M(M_), lower(value(lower_)), upper(value(upper_)), degree(degree_) {
  if (degree < 1) {
    FennIO::cerr << "lpoly: the degree " << degree << " must be at least 1" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The negated comparisons also refuse a NaN bound.
  if (!(lower > 0) || !(upper > lower)) {
    FennIO::cerr << "lpoly: the bounds lower = " << lower << ", upper = " << upper
                 << " must satisfy 0 < lower < upper" << std::endl;
    Fenn::Fenn_abort(1);
  }
  auto powerOfTwo = [](int d, int& k) {
    k = 0;
    while (d % 2 == 0) {
      d /= 2;
      ++k;
    }
    return d == 1;
  };
  int k = 0;
  if (!powerOfTwo(degree, k)) {
    FennIO::cout << "tlpoly: Polynomium degree must be power of two.\n";
    do {
      ++degree;
      FennIO::cout << "tlpoly: Using degree: " << degree << std::endl;
    } while (!powerOfTwo(degree, k));
    FennIO::cout << "tlpoly: Using degree: " << degree << std::endl;
  }
  std::vector<Cx> r, ir;
  GetRoots(r, ir);
  root.resize(static_cast<std::size_t>(degree));
  invRoot.resize(root.size());
  // Bit reversal, which needs a power of two: for degree 8, j = 1 takes u = 4 and j = 3 takes u =
  // 6. Entries j and degree - 1 - j get conjugate roots, which is what makes the two halves in
  // applyA adjoint to each other.
  for (int j = 0; j < degree; ++j) {
    int u = 0;
    for (int b = 0; b < k; ++b) {
      if (j & (1 << b)) {
        u |= 1 << (k - 1 - b);
      }
    }
    root[j] = r[u];
    invRoot[j] = ir[u];
  }
  // Each factor (K - root) * invRoot is 1 at the midpoint (upper + lower) / 2, so scale sets the
  // product to 1/K there.
  scale = 2.0 / (upper + lower);
}

template <class T, class P, class Q>
void lpoly<T, P, Q>::GetRoots(std::vector<Cx>& roots, std::vector<Cx>& invRoots) const {
  const double eps = lower / upper;
  const double theta = 6.283185307179586 / (degree + 1.0);
  roots.resize(static_cast<std::size_t>(degree));
  invRoots.resize(roots.size());
  for (int i = 0; i < degree; ++i) {
    // x starts at 1 because x = 0 gives the root 0, a zero of K p(K) but not of p(K).
    const double x = i + 1.0;
    roots[i] = upper * Cx(0.5 * (1.0 + eps) * (1.0 - std::cos(theta * x)),
                          -std::sqrt(eps) * std::sin(theta * x));
    invRoots[i] = 1.0 / ((upper * 0.5) * (1.0 + eps) - roots[i]);
  }
}

template <class T, class P, class Q> double lpoly<T, P, Q>::residualBound() const {
  const double sigma1 = (upper + lower) / (upper - lower);
  return 1 / std::cosh((degree + 1) * std::acosh(sigma1));
}

template <class T, class P, class Q> void lpoly<T, P, Q>::Qsq(T& chi, const T& psi) const {
  T t;
  (*M)(t, psi, PLUS);
  (*M)(chi, t, MINUS);
}

template <class T, class P, class Q> void lpoly<T, P, Q>::applyChebInv(T& x, const T& b) const {
  const double invDelta = 2.0 / (upper - lower);
  const double sigma1 = (upper + lower) / (upper - lower);
  T r, t, xPrev, xNew;
  Qsq(t, x);
  r = b - t;
  xPrev = x;
  // a and c start as the Chebyshev values T_1 and T_0 at sigma1, and each pass forms the next one
  // as d. Bounds 1 and 3 give sigma1 = 2 and the values 1, 2, 7, 26, so degree 2 prints 1/26.
  double a = sigma1, c = 1.0;
  x = x + Fenn::Real(invDelta / sigma1) * r;
  Qsq(t, x);
  r = b - t;
  int i = 1;
  for (; i <= degree; ++i) {
    const double d = 2 * sigma1 * a - c;
    xNew = Fenn::Real((2.0 * a) / d) * (Fenn::Real(sigma1) * x + Fenn::Real(invDelta) * r) -
           Fenn::Real(c / d) * xPrev;
    xPrev = x;
    x = xNew;
    Qsq(t, x);
    r = b - t;
    c = a;
    a = d;
  }
  FennIO::cout << "applyChebInv: 1/sigma(" << i << "): " << 1.0 / a << std::endl;
}

template <class T, class P, class Q>
void lpoly<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus) const {
  // The zero start makes the result linear in psi. chi must not be the same field as psi, whose
  // content would be lost here.
  chi = Fenn::zero;
  applyChebInv(chi, psi);
}

template <class T, class P, class Q>
void lpoly<T, P, Q>::applyA(T& chi, const T& psi, PlusMinus isign) const {
  chi = psi;
  const int half = degree / 2;
  const int begin = isign == PLUS ? 0 : half;
  const int end = isign == PLUS ? half : degree;
  T t;
  // Each half carries sqrt(scale), so PLUS followed by MINUS yields the full scale.
  t = Fenn::Real(std::sqrt(scale)) * psi;
  for (int j = begin; j < end; ++j) {
    Qsq(chi, t);
    chi = chi - cplx(root[j]) * t;
    chi = cplx(invRoot[j]) * chi;
    t = chi;
  }
}

template <class T, class P, class Q>
void lpoly<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi, PlusMinus) const {
  zeroForce(ds_u);
  const int n = degree;
  const double s = std::sqrt(scale);
  Fenn::multi1d<T> L(n + 1), R(n + 1), ML(n + 1), MR(n + 1);
  // L[j] holds the adjoint factors j to n - 1 applied to chi, and R[j] the factors 0 to j - 1
  // applied to psi.
  L[n] = Fenn::Real(s) * chi;
  for (int j = n - 1; j >= 0; --j) {
    Qsq(L[j], L[j + 1]);
    L[j] = L[j] - cplx(std::conj(root[j])) * L[j + 1];
    L[j] = cplx(std::conj(invRoot[j])) * L[j];
  }
  R[0] = Fenn::Real(s) * psi;
  for (int j = 0; j < n; ++j) {
    Qsq(R[j + 1], R[j]);
    R[j + 1] = R[j + 1] - cplx(root[j]) * R[j];
    R[j + 1] = cplx(invRoot[j]) * R[j + 1];
  }
  for (int j = 0; j <= n; ++j) {
    (*M)(ML[j], L[j], PLUS);
    (*M)(MR[j], R[j], PLUS);
  }
  P tmp;
  // Varying factor j leaves L[j + 1] on the left and R[j] on the right, and the constant root
  // drops out. The variation of M^dag M has two parts, dM paired with ML and dM^dag paired with
  // MR, hence two calls.
  for (int j = 0; j < n; ++j) {
    M->deriv(tmp, ML[j + 1], R[j], PLUS);
    for (int mu = 0; mu < tmp.size(); ++mu) {
      tmp[mu] = cplx(invRoot[j]) * tmp[mu];
    }
    ds_u += tmp;
    M->deriv(tmp, L[j + 1], MR[j], MINUS);
    for (int mu = 0; mu < tmp.size(); ++mu) {
      tmp[mu] = cplx(invRoot[j]) * tmp[mu];
    }
    ds_u += tmp;
  }
}

template <class T, class P, class Q>
void PolyPrec<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus) const {
  const Fenn::OrderedSubset& s = M->subset();
  T t, t2;
  (*M)(t2, psi, PLUS);
  chi[s] = Fenn::Gamma(15) * t2;
  (*Pol)(t, chi, PLUS);
  (*M)(t2, t, PLUS);
  chi[s] = Fenn::Gamma(15) * t2;
}

template <class T, class P, class Q>
void PolyPrec<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi, PlusMinus) const {
  zeroForce(ds_u);
  const Fenn::OrderedSubset& s = M->subset();
  // Only the subset is assigned below, so the zeros keep undefined values on other sites out of
  // the later calls.
  T t1 = Fenn::zero, t2 = Fenn::zero, t3 = Fenn::zero, t4 = Fenn::zero, w;
  (*M)(w, chi, PLUS);
  t1[s] = Fenn::Gamma(15) * w;
  (*Pol)(w, t1, PLUS);
  t3[s] = Fenn::Gamma(15) * w;
  (*M)(w, psi, PLUS);
  t2[s] = Fenn::Gamma(15) * w;
  (*Pol)(w, t2, PLUS);
  t4[s] = Fenn::Gamma(15) * w;
  P tmp;
  // Product rule over the right M, Pol and the left M. It relies on gamma_5 M and Pol being
  // hermitian; the left term turns gamma_5 dM into dM^dag gamma_5, hence MINUS with t4.
  M->deriv(tmp, t3, psi, PLUS);
  ds_u += tmp;
  Pol->deriv(tmp, t1, t2, PLUS);
  ds_u += tmp;
  M->deriv(tmp, chi, t4, MINUS);
  ds_u += tmp;
}

template class lpoly<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class PolyPrec<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
