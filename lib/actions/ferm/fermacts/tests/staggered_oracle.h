#pragma once
// Test-side constructions for the staggered operators, independent of the
// library's maps: staggered fermion site access, the sign fields from their
// definition, and the free improved staggered matrix as a dense real matrix
// with its LU solve.

#include "physics_fixture.h"

#include <cmath>
#include <vector>

namespace stag_oracle {

using namespace physics_test;

inline C getC(const Fenn::StaggeredFermionSite& s, int c) {
  const auto& z = s.elem(0).elem(c);
  return C(z.real(), z.imag());
}
inline void putC(Fenn::StaggeredFermionSite& s, int c, C v) {
  s.elem(0).elem(c).real() = v.real();
  s.elem(0).elem(c).imag() = v.imag();
}
inline C getP(const Fenn::StaggeredPropagatorSite& s, int r, int c) {
  const auto& z = s.elem(0, 0).elem(r, c);
  return C(z.real(), z.imag());
}

// (-1)^(x_first + ... + x_{last-1}).
inline int signOf(const Coord& x, int first, int last) {
  int s = 0;
  for (int nu = first; nu < last; ++nu)
    s += x[nu];
  return s % 2 == 0 ? 1 : -1;
}
inline int alphaAt(const Coord& x, int mu) {
  return signOf(x, 0, mu);
}
inline int betaAt(const Coord& x, int mu) {
  return signOf(x, mu + 1, 4);
}

inline long long volume() {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  return (long long)L[0] * L[1] * L[2] * L[3];
}
inline Coord coordOfIndex(long long g) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Coord x;
  for (int d = 0; d < 4; ++d) {
    x[d] = int(g % L[d]);
    g /= L[d];
  }
  return x;
}

// Sign the boundary gives a hop of n steps (|n| < L) from x in direction mu:
// tsign for each crossing of the last slice of direction 3.
inline double crossing(const Coord& x, int mu, int n, double tsign) {
  if (mu != 3 || tsign == 1.0)
    return 1.0;
  const int L = Fenn::Layout::lattSize()[3];
  const int y = x[3] + n;
  return (y >= L || y < 0) ? tsign : 1.0;
}

// M = 2m + D of the free field with fat weight cV and Naik weight cW,
// per colour (the colours decouple), row-major volume x volume.
inline std::vector<double> freeAsqtad(double m, double cV, double cW, double tsign) {
  const long long V = volume();
  std::vector<double> a(V * V, 0.0);
  for (long long g = 0; g < V; ++g) {
    const Coord x = coordOfIndex(g);
    a[g * V + g] += 2 * m;
    for (int mu = 0; mu < 4; ++mu) {
      const double eta = alphaAt(x, mu);
      for (int n : {1, 3}) {
        const double w = (n == 1 ? cV : cW) * eta;
        Coord f = x, b = x;
        for (int k = 0; k < n; ++k) {
          f = step(f, mu, +1);
          b = step(b, mu, -1);
        }
        a[g * V + indexOf(f)] += w * crossing(x, mu, n, tsign);
        a[g * V + indexOf(b)] -= w * crossing(x, mu, -n, tsign);
      }
    }
  }
  return a;
}

// m psi - 1/2 Laplacian of the free field, per colour.
inline std::vector<double> freeKleinGordon(double m, double tsign) {
  const long long V = volume();
  std::vector<double> a(V * V, 0.0);
  for (long long g = 0; g < V; ++g) {
    const Coord x = coordOfIndex(g);
    a[g * V + g] += m + 4;
    for (int mu = 0; mu < 4; ++mu) {
      a[g * V + indexOf(step(x, mu, +1))] -= 0.5 * crossing(x, mu, 1, tsign);
      a[g * V + indexOf(step(x, mu, -1))] -= 0.5 * crossing(x, mu, -1, tsign);
    }
  }
  return a;
}

// x = A^-1 b by Gaussian elimination with partial pivoting (A is copied).
inline std::vector<double> solve(std::vector<double> a, std::vector<double> b) {
  const long long n = (long long)b.size();
  for (long long k = 0; k < n; ++k) {
    long long p = k;
    for (long long i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k]))
        p = i;
    if (p != k) {
      for (long long j = 0; j < n; ++j)
        std::swap(a[k * n + j], a[p * n + j]);
      std::swap(b[k], b[p]);
    }
    const double piv = a[k * n + k];
    for (long long i = k + 1; i < n; ++i) {
      const double f = a[i * n + k] / piv;
      if (f == 0)
        continue;
      for (long long j = k; j < n; ++j)
        a[i * n + j] -= f * a[k * n + j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  for (long long i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (long long j = i + 1; j < n; ++j)
      s -= a[i * n + j] * x[j];
    x[i] = s / a[i * n + i];
  }
  return x;
}

} // namespace stag_oracle
