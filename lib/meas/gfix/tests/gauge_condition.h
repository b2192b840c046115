#pragma once
// Test support: the gauge-fixing functional and the gauge condition of a
// field, computed from their definitions. Both are collective (a global sum
// or maximum, and a shift for the links arriving at a site).

#include <cmath>

#include "fenn/map.h"
#include "physics_fixture.h"

namespace gfix_test {

using physics_test::C;
using physics_test::Mat3;

inline bool fixedDirection(int mu, int j_decay) {
  return mu != j_decay;
}

inline C trace(const Mat3& a) {
  return a.e[0][0] + a.e[1][1] + a.e[2][2];
}

// The functional as its definition states it: the mean of (1/3) Re Tr of
// the links of the fixed directions.
inline double functionalOf(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay) {
  double s = 0;
  int dirs = 0;
  for (int mu = 0; mu < 4; ++mu) {
    if (!fixedDirection(mu, j_decay))
      continue;
    ++dirs;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      s += trace(physics_test::get(u[mu].elem(i))).real();
  }
  return physics_test::sumOverNodes(s) / (3.0 * dirs * static_cast<double>(Fenn::Layout::vol()));
}

// The largest |sum over fixed mu of A_mu(x) - A_mu(x - mu)| over the sites,
// A the traceless anti-hermitian part of a link: zero exactly where no
// local gauge rotation raises the functional.
inline double divergence(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> back(4);
  for (int mu = 0; mu < 4; ++mu)
    back[mu] = Fenn::shift(u[mu], -1, mu);
  auto antiHermitian = [](const Mat3& m) {
    Mat3 a;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        a.e[r][c] = 0.5 * (m.e[r][c] - std::conj(m.e[c][r]));
    const C t = trace(a) / 3.0;
    for (int r = 0; r < 3; ++r)
      a.e[r][r] -= t;
    return a;
  };
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    Mat3 d;
    for (int mu = 0; mu < 4; ++mu) {
      if (!fixedDirection(mu, j_decay))
        continue;
      const Mat3 a = antiHermitian(physics_test::get(u[mu].elem(i)));
      const Mat3 b = antiHermitian(physics_test::get(back[mu].elem(i)));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          d.e[r][c] += a.e[r][c] - b.e[r][c];
    }
    double n = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        n += std::norm(d.e[r][c]);
    worst = std::fmax(worst, std::sqrt(n));
  }
  return physics_test::maxOverNodes(worst);
}

} // namespace gfix_test
