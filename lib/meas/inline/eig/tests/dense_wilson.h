#pragma once
// An independent dense oracle for the eigenvalue measurements: the matrix of
// H = gamma_5 D_w of the Wilson operator written out entry by entry from the
// links (the gamma matrices and the hopping formula of the operator tests'
// own oracle), and its eigenvalues by Householder reduction to a real
// tridiagonal matrix and Sturm-sequence bisection. Plain double arithmetic
// on split real and imaginary parts; nothing of the library's algebra.
// Local: the caller runs it on one node.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "wilson_oracle.h"

namespace dense_test {

using physics_test::C;
using physics_test::Coord;

struct DenseHermitian {
  int n = 0;
  std::vector<double> re, im; // row-major, entry (i, j) at i * n + j
  void resize(int n_) {
    n = n_;
    re.assign(static_cast<std::size_t>(n) * n, 0.0);
    im.assign(static_cast<std::size_t>(n) * n, 0.0);
  }
  void add(int i, int j, C z) {
    re[static_cast<std::size_t>(i) * n + j] += z.real();
    im[static_cast<std::size_t>(i) * n + j] += z.imag();
  }
};

inline Coord coordOfIndex(long long g) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Coord x{};
  for (int d = 0; d < 4; ++d) {
    x[d] = static_cast<int>(g % L[d]);
    g /= L[d];
  }
  return x;
}

// H = gamma_5 M of the Wilson operator of cfg (links from link(x, mu)), on
// all sites; index (global site, spin, colour) = g * 12 + s * 3 + c.
template <class Link> DenseHermitian wilsonH(const wilson_oracle::Config& cfg, const Link& link) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  const long long vol = static_cast<long long>(L[0]) * L[1] * L[2] * L[3];
  DenseHermitian H;
  H.resize(static_cast<int>(vol * 12));
  const double g5[4] = {1, 1, -1, -1};
  for (long long g = 0; g < vol; ++g) {
    const Coord x = coordOfIndex(g);
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c)
        H.add(static_cast<int>(g * 12 + s * 3 + c), static_cast<int>(g * 12 + s * 3 + c),
              g5[s] * cfg.fact());
    for (int mu = 0; mu < 4; ++mu) {
      const wilson_oracle::Gam gm = wilson_oracle::gammaMatrix(mu);
      const Coord yf = physics_test::step(x, mu, +1), yb = physics_test::step(x, mu, -1);
      const double bf = x[mu] == L[mu] - 1 ? cfg.boundary[mu] : 1;
      const double bb = yb[mu] == L[mu] - 1 ? cfg.boundary[mu] : 1;
      const physics_test::Mat3 uf = link(x, mu);
      const physics_test::Mat3 ub = link(yb, mu).dag();
      const long long gf = physics_test::indexOf(yf), gb = physics_test::indexOf(yb);
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
          // -1/2 (1 - g_mu) U(x) forward, -1/2 (1 + g_mu) U(x - mu)^dag backward.
          const C pf = -0.5 * ((a == b ? 1.0 : 0.0) - gm[a][b]) * bf * g5[a];
          const C pb = -0.5 * ((a == b ? 1.0 : 0.0) + gm[a][b]) * bb * g5[a];
          if (pf == C(0) && pb == C(0))
            continue;
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
              const int row = static_cast<int>(g * 12 + a * 3 + i);
              H.add(row, static_cast<int>(gf * 12 + b * 3 + j), pf * uf.e[i][j]);
              H.add(row, static_cast<int>(gb * 12 + b * 3 + j), pb * ub.e[i][j]);
            }
        }
    }
  }
  return H;
}

struct Tridiagonal {
  std::vector<double> d, e; // e[k] couples k and k + 1
};

// Householder reduction of a Hermitian matrix (destroyed) to a real
// symmetric tridiagonal matrix with the same eigenvalues.
inline Tridiagonal tridiagonalise(DenseHermitian& A) {
  const int n = A.n;
  Tridiagonal T;
  T.d.assign(n, 0.0);
  T.e.assign(n > 0 ? n - 1 : 0, 0.0);
  std::vector<double> vr(n), vi(n), pr(n), pi(n);
  auto R = [&](int i, int j) -> double& { return A.re[static_cast<std::size_t>(i) * n + j]; };
  auto I = [&](int i, int j) -> double& { return A.im[static_cast<std::size_t>(i) * n + j]; };
  for (int k = 0; k + 2 < n; ++k) {
    T.d[k] = R(k, k);
    const int o = k + 1, m = n - o;
    double xn2 = 0;
    for (int i = 0; i < m; ++i)
      xn2 += R(o + i, k) * R(o + i, k) + I(o + i, k) * I(o + i, k);
    const double xn = std::sqrt(xn2);
    T.e[k] = xn;
    if (xn == 0)
      continue;
    const double x0r = R(o, k), x0i = I(o, k);
    const double a0 = std::hypot(x0r, x0i);
    const double phr = a0 > 0 ? x0r / a0 : 1.0, phi = a0 > 0 ? x0i / a0 : 0.0;
    for (int i = 0; i < m; ++i) {
      vr[i] = R(o + i, k);
      vi[i] = I(o + i, k);
    }
    vr[0] += phr * xn;
    vi[0] += phi * xn;
    double vn2 = 0;
    for (int i = 0; i < m; ++i)
      vn2 += vr[i] * vr[i] + vi[i] * vi[i];
    const double inv = 1.0 / std::sqrt(vn2);
    for (int i = 0; i < m; ++i) {
      vr[i] *= inv;
      vi[i] *= inv;
    }
    // p = B v, K = v^dag p (real), q = p - K v; B -= 2 (v q^dag + q v^dag).
    double K = 0;
    for (int i = 0; i < m; ++i) {
      const double* br = &A.re[static_cast<std::size_t>(o + i) * n + o];
      const double* bi = &A.im[static_cast<std::size_t>(o + i) * n + o];
      double sr = 0, si = 0;
      for (int j = 0; j < m; ++j) {
        sr += br[j] * vr[j] - bi[j] * vi[j];
        si += br[j] * vi[j] + bi[j] * vr[j];
      }
      pr[i] = sr;
      pi[i] = si;
      K += vr[i] * sr + vi[i] * si;
    }
    for (int i = 0; i < m; ++i) {
      pr[i] -= K * vr[i];
      pi[i] -= K * vi[i];
    }
    for (int i = 0; i < m; ++i) {
      double* br = &A.re[static_cast<std::size_t>(o + i) * n + o];
      double* bi = &A.im[static_cast<std::size_t>(o + i) * n + o];
      const double a = 2 * vr[i], b = 2 * vi[i], c = 2 * pr[i], d = 2 * pi[i];
      for (int j = 0; j < m; ++j) {
        br[j] -= a * pr[j] + b * pi[j] + c * vr[j] + d * vi[j];
        bi[j] -= b * pr[j] - a * pi[j] + d * vr[j] - c * vi[j];
      }
    }
  }
  if (n >= 2) {
    T.d[n - 2] = R(n - 2, n - 2);
    T.d[n - 1] = R(n - 1, n - 1);
    T.e[n - 2] = std::hypot(R(n - 1, n - 2), I(n - 1, n - 2));
  } else if (n == 1) {
    T.d[0] = R(0, 0);
  }
  return T;
}

// The number of eigenvalues below x (Sturm sequence).
inline int countBelow(const Tridiagonal& T, double x) {
  int count = 0;
  double q = 1;
  for (std::size_t i = 0; i < T.d.size(); ++i) {
    const double off = i == 0 ? 0.0 : T.e[i - 1] * T.e[i - 1];
    q = T.d[i] - x - (i == 0 ? 0.0 : off / q);
    if (q == 0)
      q = -1e-300;
    if (q < 0)
      ++count;
  }
  return count;
}

// Eigenvalue number k (0 = the lowest) by bisection.
inline double eigenvalue(const Tridiagonal& T, int k) {
  double lo = 0, hi = 0;
  for (std::size_t i = 0; i < T.d.size(); ++i) {
    const double r = (i > 0 ? T.e[i - 1] : 0.0) + (i < T.e.size() ? T.e[i] : 0.0);
    lo = std::min(lo, T.d[i] - r);
    hi = std::max(hi, T.d[i] + r);
  }
  for (int it = 0; it < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi) + std::fabs(lo));
       ++it) {
    const double mid = 0.5 * (lo + hi);
    if (countBelow(T, mid) > k) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return 0.5 * (lo + hi);
}

struct Spectrum {
  std::vector<double> lowest; // the smallest magnitudes, signed, by magnitude
  double min = 0, max = 0;    // the lowest and the highest eigenvalue
};

// The nlow eigenvalues of smallest magnitude and the extremes.
inline Spectrum spectrumOf(DenseHermitian A, int nlow) {
  const Tridiagonal T = tridiagonalise(A);
  const int n = static_cast<int>(T.d.size());
  const int negatives = countBelow(T, 0.0);
  std::vector<double> near;
  for (int k = std::max(0, negatives - nlow); k < std::min(n, negatives + nlow); ++k)
    near.push_back(eigenvalue(T, k));
  std::stable_sort(near.begin(), near.end(),
                   [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  near.resize(std::min<std::size_t>(near.size(), nlow));
  Spectrum s;
  s.lowest = near;
  s.min = eigenvalue(T, 0);
  s.max = eigenvalue(T, n - 1);
  return s;
}

} // namespace dense_test
