#pragma once
// An independent construction of the Wilson matrix for the operator tests:
// gamma matrices written out by hand (the chiral basis with
// gamma_5 = diag(1, 1, -1, -1)), spinors and links evaluated at any global
// coordinate from the physics fixture's seeds (so no shift is needed), and
// M psi at one site from the formula
//
//   M psi(x) = fact psi(x) - 1/2 sum_mu [ (1 - s g_mu) c_mu b U_mu(x) psi(x + mu)
//                                       + (1 + s g_mu) c_mu b U_mu(x - mu)^dag psi(x - mu) ]
//
// with c_mu the anisotropy weight and b the boundary factor of the link (the
// condition's factor on links leaving the last slice of a direction).
// std::complex throughout; nothing of the library's algebra is used.

#include "physics_fixture.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>

namespace wilson_oracle {

using physics_test::C;
using physics_test::Coord;
using physics_test::Mat3;

using Spinor = std::array<std::array<C, 3>, 4>; // [spin][colour]
using Gam = std::array<std::array<C, 4>, 4>;

// g_1 .. g_4 (directions 0..3) and g_5.
inline Gam gammaMatrix(int mu) {
  const C i(0, 1);
  Gam g{};
  switch (mu) {
  case 0:
    g[0][3] = i, g[1][2] = i, g[2][1] = -i, g[3][0] = -i;
    break;
  case 1:
    g[0][3] = -1, g[1][2] = 1, g[2][1] = 1, g[3][0] = -1;
    break;
  case 2:
    g[0][2] = i, g[1][3] = -i, g[2][0] = -i, g[3][1] = i;
    break;
  case 3:
    g[0][2] = 1, g[1][3] = 1, g[2][0] = 1, g[3][1] = 1;
    break;
  default:
    g[0][0] = 1, g[1][1] = 1, g[2][2] = -1, g[3][3] = -1;
  }
  return g;
}

inline Spinor spinMul(const Gam& g, const Spinor& s) {
  Spinor r{};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 3; ++c)
        r[a][c] += g[a][b] * s[b][c];
  return r;
}

inline Spinor colourMul(const Mat3& u, const Spinor& s) {
  Spinor r{};
  for (int a = 0; a < 4; ++a)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r[a][i] += u.e[i][j] * s[a][j];
  return r;
}

inline Spinor add(const Spinor& a, const Spinor& b, C f = 1.0) {
  Spinor r = a;
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 3; ++c)
      r[s][c] += f * b[s][c];
  return r;
}

// The random fermion of randomField(f, seed) at a global coordinate.
inline Spinor spinorAt(std::uint64_t seed, const Coord& x) {
  Spinor s{};
  const long long g = physics_test::indexOf(x);
  for (int k = 0; k < 24; k += 2) {
    s[k / 6][(k % 6) / 2] = C(fill_test::mixed(seed, g, k), fill_test::mixed(seed, g, k + 1));
  }
  return s;
}

template <class Site> Spinor get(const Site& site) {
  using W = typename Fenn::WordType<Site>::Type_t;
  const W* w = reinterpret_cast<const W*>(&site);
  Spinor s{};
  for (int k = 0; k < 24; k += 2)
    s[k / 6][(k % 6) / 2] = C(w[k], w[k + 1]);
  return s;
}

inline void put(Fenn::FermionSite& site, const Spinor& s) {
  double* w = reinterpret_cast<double*>(&site);
  for (int k = 0; k < 24; k += 2) {
    w[k] = s[k / 6][(k % 6) / 2].real();
    w[k + 1] = s[k / 6][(k % 6) / 2].imag();
  }
}

struct Config {
  std::uint64_t gaugeSeed = 0; // 0: the unit gauge field
  std::array<int, 4> boundary{1, 1, 1, 1};
  double mass = 0;
  bool aniso = false;
  int tDir = 3;
  double xi0 = 1, nu = 1;

  double weight(int mu) const { return aniso && mu != tDir ? nu / xi0 : 1.0; }
  double fact() const { return 1 + 3 * (aniso ? nu / xi0 : 1.0) + mass; }
  // The link as the operator sees it (boundary factor and weight folded in).
  Mat3 link(const Coord& x, int mu) const {
    Mat3 u = gaugeSeed == 0 ? Mat3::unit()
                            : physics_test::randomSU3(gaugeSeed, physics_test::indexOf(x), mu);
    const double f = weight(mu) * (x[mu] == Fenn::Layout::lattSize()[mu] - 1 ? boundary[mu] : 1);
    for (auto& row : u.e)
      for (auto& z : row)
        z *= f;
    return u;
  }
};

// M psi at x for psi given at any coordinate (a callable Coord -> Spinor);
// sign +1 for M, -1 for M^dagger.
template <class Field> Spinor applyM(const Config& s, const Field& psi, const Coord& x, int sign) {
  Spinor r{};
  r = add(r, psi(x), s.fact());
  for (int mu = 0; mu < 4; ++mu) {
    const Gam g = gammaMatrix(mu);
    const Coord yf = physics_test::step(x, mu, +1), yb = physics_test::step(x, mu, -1);
    const Spinor f = colourMul(s.link(x, mu), psi(yf));
    const Spinor b = colourMul(s.link(yb, mu).dag(), psi(yb));
    Spinor hop = add(f, spinMul(g, f), -1.0 * sign);
    hop = add(hop, add(b, spinMul(g, b), 1.0 * sign));
    r = add(r, hop, -0.5);
  }
  return r;
}

// Largest site-wise |a - b| over the largest |b|, over all nodes (collective).
template <class F> double relDiffTo(const Fenn::LatticeFermion& got, const F& want) {
  double d = 0, n = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Spinor a = get(got.elem(i)), b = want(i);
    for (int sp = 0; sp < 4; ++sp)
      for (int c = 0; c < 3; ++c) {
        d = std::fmax(d, std::abs(a[sp][c] - b[sp][c]));
        n = std::fmax(n, std::abs(b[sp][c]));
      }
  }
  d = fill_test::maxOverNodes(d);
  n = fill_test::maxOverNodes(n);
  return n > 0 ? d / n : d;
}

} // namespace wilson_oracle
