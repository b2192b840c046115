#pragma once
// Test support for the physics layers: random SU(3) gauge fields, random
// gauge transformations and random fermions whose value at a site depends
// only on a seed and the site's global coordinates. A field built here is the
// same whatever the node grid, and g(x + mu) can be computed on the node that
// holds x, so a gauge transform is applied site by site without any shift:
// an oracle independent of the library's maps. Everything here is local
// unless it says collective. Tests reach it through tamrik_physics_fixture.

#include "fill_fixture.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <type_traits>

namespace physics_test {

using fill_test::allNodes;
using fill_test::maxOverNodes;
using fill_test::useLattice;
using C = std::complex<double>;
using Coord = std::array<int, 4>;

struct Mat3 {
  C e[3][3]{};
  static Mat3 unit() {
    Mat3 m;
    for (int i = 0; i < 3; ++i) m.e[i][i] = 1;
    return m;
  }
  Mat3 operator*(const Mat3& b) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) r.e[i][j] += e[i][k] * b.e[k][j];
    return r;
  }
  Mat3 dag() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.e[i][j] = std::conj(e[j][i]);
    return r;
  }
};

// Global coordinates of local site i.
inline Coord coordOf(int i) {
  const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), i);
  return {x[0], x[1], x[2], x[3]};
}

// The coordinates one step away, periodic over the global lattice.
inline Coord step(Coord x, int mu, int sign) {
  const int L = Fenn::Layout::lattSize()[mu];
  x[mu] = ((x[mu] + sign) % L + L) % L;
  return x;
}

// Lexicographic global index (x fastest).
inline long long indexOf(const Coord& x) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  long long g = 0;
  for (int d = 3; d >= 0; --d) g = g * L[d] + x[d];
  return g;
}

// A random SU(3) matrix from (seed, site, tag): Gram-Schmidt on two random
// complex rows, the third their conjugate cross product (det = 1 exactly up to
// rounding). `near` in (0, 1] pulls it towards the unit matrix (1 = Haar-like,
// small = weak field).
inline Mat3 randomSU3(std::uint64_t seed, long long site, int tag, double near = 1.0) {
  auto w = [&](int k) { return fill_test::mixed(seed, site * 16 + tag, k); };
  C a[3], b[3];
  for (int c = 0; c < 3; ++c) {
    a[c] = C(w(2 * c), w(2 * c + 1)) * near;
    b[c] = C(w(6 + 2 * c), w(7 + 2 * c)) * near;
  }
  a[0] += 1.0;
  b[1] += 1.0;
  double n = std::sqrt(std::norm(a[0]) + std::norm(a[1]) + std::norm(a[2]));
  for (auto& z : a) z /= n;
  C p = std::conj(a[0]) * b[0] + std::conj(a[1]) * b[1] + std::conj(a[2]) * b[2];
  for (int c = 0; c < 3; ++c) b[c] -= p * a[c];
  n = std::sqrt(std::norm(b[0]) + std::norm(b[1]) + std::norm(b[2]));
  for (auto& z : b) z /= n;
  Mat3 m;
  for (int c = 0; c < 3; ++c) {
    m.e[0][c] = a[c];
    m.e[1][c] = b[c];
  }
  m.e[2][0] = std::conj(a[1] * b[2] - a[2] * b[1]);
  m.e[2][1] = std::conj(a[2] * b[0] - a[0] * b[2]);
  m.e[2][2] = std::conj(a[0] * b[1] - a[1] * b[0]);
  return m;
}

inline Mat3 get(const Fenn::ColorMatrixSite& s) {
  Mat3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const auto& z = s.elem().elem(r, c);
      m.e[r][c] = C(z.real(), z.imag());
    }
  return m;
}

inline void put(Fenn::ColorMatrixSite& s, const Mat3& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      s.elem().elem(r, c).real() = m.e[r][c].real();
      s.elem().elem(r, c).imag() = m.e[r][c].imag();
    }
}

// U_mu(x) = randomSU3(seed, x, mu): four link fields (local).
inline void randomGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, std::uint64_t seed, double near = 1.0) {
  u.resize(4);
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) put(u[mu].elem(i), randomSU3(seed, indexOf(coordOf(i)), mu, near));
}

// The link U_mu(x) of randomGauge(u, seed, near) at any global coordinate,
// so a test can follow a path across node boundaries without shifts.
inline Mat3 linkAt(std::uint64_t seed, const Coord& x, int mu, double near = 1.0) {
  return randomSU3(seed, indexOf(x), mu, near);
}

// The sum over the nodes (collective).
inline double sumOverNodes(double v) {
  EXPECT_EQ(Sorv_sum_double(&v), 0);
  return v;
}

// The gauge transformation g(x) of a seed, at any global coordinate.
inline Mat3 gaugeAt(std::uint64_t seed, const Coord& x) { return randomSU3(seed ^ 0x5bd1e995ull, indexOf(x), 15); }

// U^g_mu(x) = g(x) U_mu(x) g(x + mu)^dag, site by site (local).
inline void transformLinks(Fenn::multi1d<Fenn::LatticeColorMatrix>& ug, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                           std::uint64_t gseed) {
  ug.resize(4);
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      put(ug[mu].elem(i), gaugeAt(gseed, x) * get(u[mu].elem(i)) * gaugeAt(gseed, step(x, mu, +1)).dag());
    }
}

// psi^g(x) = g(x) psi(x) for any field whose colour index is the left one of
// each spin component (fermions, colour vectors, the sink side of a
// propagator): every colour vector and every colour-matrix column at the site
// is multiplied by g(x) (local).
template <class Site>
void transformColour(Fenn::OLattice<Site>& out, const Fenn::OLattice<Site>& in, std::uint64_t gseed) {
  using W = typename Fenn::WordType<Site>::Type_t;
  static_assert(sizeof(Site) % (6 * sizeof(W)) == 0, "a site of colour triplets");
  constexpr int triplets = sizeof(Site) / (6 * sizeof(W));
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Mat3 g = gaugeAt(gseed, coordOf(i));
    const W* a = reinterpret_cast<const W*>(&in.elem(i));
    W* b = reinterpret_cast<W*>(&out.elem(i));
    // Colour vectors are 3 consecutive complex numbers; colour matrices keep
    // row-major (r, c), so column c of a matrix is words (r*3 + c) for r = 0..2.
    constexpr bool matrix = triplets % 3 == 0 && sizeof(Site) % (18 * sizeof(W)) == 0 &&
                            !std::is_same_v<Site, Fenn::FermionSite> && !std::is_same_v<Site, Fenn::FermionFSite> &&
                            !std::is_same_v<Site, Fenn::StaggeredFermionSite> && !std::is_same_v<Site, Fenn::ColorVectorSite>;
    const int blocks = matrix ? triplets / 3 : triplets;
    for (int k = 0; k < blocks; ++k) {
      const int cols = matrix ? 3 : 1;
      const int stride = matrix ? 3 : 1;
      const int base = k * (matrix ? 9 : 3);
      for (int c = 0; c < cols; ++c) {
        C v[3];
        for (int r = 0; r < 3; ++r) {
          const int w = 2 * (base + r * stride + c);
          v[r] = C(a[w], a[w + 1]);
        }
        for (int r = 0; r < 3; ++r) {
          C s = 0;
          for (int q = 0; q < 3; ++q) s += g.e[r][q] * v[q];
          const int w = 2 * (base + r * stride + c);
          b[w] = static_cast<W>(s.real());
          b[w + 1] = static_cast<W>(s.imag());
        }
      }
    }
  }
}

// Uniform random words in [-1, 1) at every site: fermions, propagators (local).
template <class Site>
void randomField(Fenn::OLattice<Site>& f, std::uint64_t seed) {
  fill_test::fill(f, seed);
}

// Relative difference |a - b|_max / |b|_max over all nodes (collective).
template <class Site>
double relDiff(const Fenn::OLattice<Site>& a, const Fenn::OLattice<Site>& b) {
  using W = typename Fenn::WordType<Site>::Type_t;
  constexpr int words = sizeof(Site) / sizeof(W);
  double d = 0, n = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const W* x = reinterpret_cast<const W*>(&a.elem(i));
    const W* y = reinterpret_cast<const W*>(&b.elem(i));
    for (int k = 0; k < words; ++k) {
      d = std::fmax(d, std::fabs(double(x[k]) - double(y[k])));
      n = std::fmax(n, std::fabs(double(y[k])));
    }
  }
  d = maxOverNodes(d);
  n = maxOverNodes(n);
  return n > 0 ? d / n : d;
}

// max over every link of |U U^dag - 1| and |det U - 1| (collective).
inline double su3Defect(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  double worst = 0;
  for (int mu = 0; mu < u.size(); ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 m = get(u[mu].elem(i));
      const Mat3 p = m * m.dag();
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) worst = std::fmax(worst, std::abs(p.e[r][c] - (r == c ? 1.0 : 0.0)));
      const C det = m.e[0][0] * (m.e[1][1] * m.e[2][2] - m.e[1][2] * m.e[2][1]) -
                    m.e[0][1] * (m.e[1][0] * m.e[2][2] - m.e[1][2] * m.e[2][0]) +
                    m.e[0][2] * (m.e[1][0] * m.e[2][1] - m.e[1][1] * m.e[2][0]);
      worst = std::fmax(worst, std::abs(det - 1.0));
    }
  return maxOverNodes(worst);
}

} // namespace physics_test
