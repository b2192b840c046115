#pragma once
// An independent construction of the clover term for the operator tests: the
// clover-leaf field strength from links evaluated at any global coordinate
// (four plaquettes of a plane touching x, each run from x first along mu,
// then nu; F = (Q - Q^dag) / 8 with Q their sum), and the dense 12x12
// site matrix
//
//   A(x) = diag_mass - sum over mu < nu of c(mu, nu) g_mu g_nu (x) F_mu_nu(x)
//
// with the hand-written gammas of wilson_oracle.h, c(mu, nu) half the
// coefficient read (times 1/xi_0 for the spatial planes when anisotropic).
// std::complex throughout.

#include "wilson_oracle.h"

#include <array>
#include <cmath>
#include <complex>

namespace clover_oracle {

using physics_test::C;
using physics_test::Coord;
using physics_test::Mat3;
using physics_test::step;
using wilson_oracle::Config;
using wilson_oracle::Gam;
using wilson_oracle::gammaMatrix;
using wilson_oracle::Spinor;

using Dense = std::array<std::array<C, 12>, 12>; // index 3 spin + colour

struct CloverConfig {
  Config w; // links, boundary, mass, anisotropy
  double coeffR = 1.0, coeffT = 1.0;

  // The link of the state: the boundary factor applied, no anisotropy weight.
  Mat3 link(const Coord& x, int mu) const {
    Mat3 u = w.gaugeSeed == 0 ? Mat3::unit()
                              : physics_test::randomSU3(w.gaugeSeed, physics_test::indexOf(x), mu);
    const double f = x[mu] == Fenn::Layout::lattSize()[mu] - 1 ? w.boundary[mu] : 1;
    for (auto& row : u.e)
      for (auto& z : row)
        z *= f;
    return u;
  }
  double coeff(int mu, int nu) const {
    if (w.aniso && (mu == w.tDir || nu == w.tDir))
      return 0.5 * coeffT;
    return 0.5 * coeffR * (w.aniso ? 1.0 / w.xi0 : 1.0);
  }
  double diagMass() const { return 1 + 3 * (w.aniso ? w.nu / w.xi0 : 1.0) + w.mass; }
};

inline Mat3 plus(const Mat3& a, const Mat3& b, double f = 1) {
  Mat3 r = a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] += f * b.e[i][j];
  return r;
}

inline Mat3 fieldStrength(const CloverConfig& s, const Coord& x, int mu, int nu) {
  auto U = [&](const Coord& y, int d) { return s.link(y, d); };
  const Coord xm = step(x, mu, -1), xn = step(x, nu, -1), xp = step(x, mu, +1),
              xq = step(x, nu, +1);
  const Mat3 p1 = U(x, mu) * U(xp, nu) * U(xq, mu).dag() * U(x, nu).dag();
  const Mat3 p2 = U(x, nu) * U(step(xm, nu, +1), mu).dag() * U(xm, nu).dag() * U(xm, mu);
  const Mat3 p3 = U(xm, mu).dag() * U(step(xm, nu, -1), nu).dag() * U(step(xm, nu, -1), mu) *
                  U(xn, nu);
  const Mat3 p4 = U(xn, nu).dag() * U(xn, mu) * U(step(xn, mu, +1), nu) * U(x, mu).dag();
  const Mat3 q = plus(plus(p1, p2), plus(p3, p4));
  Mat3 f = plus(q, q.dag(), -1.0);
  for (auto& row : f.e)
    for (auto& z : row)
      z /= 8.0;
  return f;
}

inline Dense cloverAt(const CloverConfig& s, const Coord& x) {
  Dense a{};
  for (int k = 0; k < 12; ++k)
    a[k][k] = s.diagMass();
  for (int mu = 0; mu < 4; ++mu)
    for (int nu = mu + 1; nu < 4; ++nu) {
      const Mat3 f = fieldStrength(s, x, mu, nu);
      const Gam g1 = gammaMatrix(mu), g2 = gammaMatrix(nu);
      for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) {
          C gg = 0;
          for (int k = 0; k < 4; ++k)
            gg += g1[p][k] * g2[k][q];
          if (gg == C(0))
            continue;
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
              a[3 * p + i][3 * q + j] -= s.coeff(mu, nu) * gg * f.e[i][j];
        }
    }
  return a;
}

inline Spinor mul(const Dense& a, const Spinor& v) {
  Spinor r{};
  for (int p = 0; p < 12; ++p)
    for (int q = 0; q < 12; ++q)
      r[p / 3][p % 3] += a[p][q] * v[q / 3][q % 3];
  return r;
}

// log det of a hermitian positive matrix by Gaussian elimination.
inline double logDet(Dense a) {
  double s = 0;
  for (int k = 0; k < 12; ++k) {
    const C p = a[k][k];
    s += std::log(std::abs(p));
    for (int i = k + 1; i < 12; ++i) {
      const C f = a[i][k] / p;
      for (int j = k; j < 12; ++j)
        a[i][j] -= f * a[k][j];
    }
  }
  return s;
}

} // namespace clover_oracle
