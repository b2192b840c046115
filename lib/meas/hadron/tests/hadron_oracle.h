#pragma once
// Independent constructions for the hadron kernel tests, in std::complex:
// the Dirac matrices written out by hand, spin-colour matrices as 12 x 12
// complex matrices (row s * 3 + a for spin s, colour a), the values of the
// fixture's random fields at any global coordinate (so a neighbour on
// another node is known without communication), and momentum-by-slice sums
// over the whole lattice. Nothing here calls the library's algebra.

#include "physics_fixture.h"
#include "util/ft/sftmom.h"

#include "fenn/xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hadron_test {

using physics_test::C;
using physics_test::Coord;
using physics_test::coordOf;
using physics_test::Mat3;
using physics_test::randomField;
using physics_test::randomGauge;
using physics_test::useLattice;

constexpr double two_pi = 6.283185307179586;
const C I(0, 1);

// N x N complex matrices: the spin matrices (N = 4) and spin-colour
// matrices (N = 12, row s * 3 + a for spin s, colour a).
template <int N>
struct Mat {
  C e[N][N]{};
  static Mat unit() {
    Mat m;
    for (int i = 0; i < N; ++i) m.e[i][i] = 1;
    return m;
  }
  Mat operator*(const Mat& b) const {
    Mat r;
    for (int i = 0; i < N; ++i)
      for (int k = 0; k < N; ++k) {
        if (e[i][k] == C(0)) continue;
        for (int j = 0; j < N; ++j) r.e[i][j] += e[i][k] * b.e[k][j];
      }
    return r;
  }
  Mat operator+(const Mat& b) const {
    Mat r;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) r.e[i][j] = e[i][j] + b.e[i][j];
    return r;
  }
  Mat operator*(C s) const {
    Mat r;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) r.e[i][j] = e[i][j] * s;
    return r;
  }
  Mat operator-(const Mat& b) const { return *this + b * C(-1); }
  Mat transpose() const {
    Mat r;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) r.e[i][j] = e[j][i];
    return r;
  }
  Mat dag() const {
    Mat r;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) r.e[i][j] = std::conj(e[j][i]);
    return r;
  }
  C trace() const {
    C s = 0;
    for (int i = 0; i < N; ++i) s += e[i][i];
    return s;
  }
};
using M4 = Mat<4>;
using M12 = Mat<12>;

// Element (spin s, colour a; spin t, colour b) and colour block (s, t) of a
// spin-colour matrix.
inline C& at(M12& m, int s, int a, int t, int b) { return m.e[s * 3 + a][t * 3 + b]; }
inline const C& at(const M12& m, int s, int a, int t, int b) { return m.e[s * 3 + a][t * 3 + b]; }
inline Mat3 block(const M12& m, int s, int t) {
  Mat3 r;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) r.e[a][b] = at(m, s, a, t, b);
  return r;
}
inline void setBlock(M12& m, int s, int t, const Mat3& c) {
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) at(m, s, a, t, b) = c.e[a][b];
}

// The Dirac matrices of directions 0..3 (g1, g2, g3, g4) of the chiral
// basis with g5 = g1 g2 g3 g4 = diag(1, 1, -1, -1).
inline M4 dirac(int mu) {
  const C o = 1, z = 0;
  const C t[4][4][4] = {
      {{z, z, z, I}, {z, z, I, z}, {z, -I, z, z}, {-I, z, z, z}},
      {{z, z, z, -o}, {z, z, o, z}, {z, o, z, z}, {-o, z, z, z}},
      {{z, z, I, z}, {z, z, z, -I}, {-I, z, z, z}, {z, I, z, z}},
      {{z, z, o, z}, {z, z, z, o}, {o, z, z, z}, {z, o, z, z}},
  };
  M4 m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.e[i][j] = t[mu][i][j];
  return m;
}

// G(n) = g1^b0 g2^b1 g3^b2 g4^b3.
inline M4 G(int n) {
  M4 m = M4::unit();
  for (int mu = 0; mu < 4; ++mu)
    if (n >> mu & 1) m = m * dirac(mu);
  return m;
}

// The entries of a library spin matrix.
inline M4 spinOf(const Fenn::SpinMatrix& s) {
  M4 m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const auto& z = s.elem().elem(i, j).elem();
      m.e[i][j] = C(z.re, z.im);
    }
  return m;
}

inline M12 kron(const M4& s, const Mat3& c) {
  M12 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) at(r, i, a, j, b) = s.e[i][j] * c.e[a][b];
  return r;
}
inline M12 spin(const M4& s) { return kron(s, Mat3::unit()); }
inline M12 colour(const Mat3& c) { return kron(M4::unit(), c); }

inline M12 spinTranspose(const M12& m) {
  M12 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) setBlock(r, i, j, block(m, j, i));
  return r;
}
inline Mat3 traceSpin(const M12& m) {
  Mat3 r;
  for (int s = 0; s < 4; ++s) {
    const Mat3 b = block(m, s, s);
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c) r.e[a][c] += b.e[a][c];
  }
  return r;
}
inline M4 traceColour(const M12& m) {
  M4 r;
  for (int s = 0; s < 4; ++s)
    for (int t = 0; t < 4; ++t)
      for (int a = 0; a < 3; ++a) r.e[s][t] += at(m, s, a, t, a);
  return r;
}
inline C trace3(const Mat3& m) { return m.e[0][0] + m.e[1][1] + m.e[2][2]; }

inline int eps(int a, int b, int c) {
  if (a == b || b == c || a == c) return 0;
  return (b - a + 3) % 3 == 1 ? 1 : -1;
}

// D(X, Y)(r, c) = sum_k eps(j, i1, i2) eps(i, j1, j2) (X S)(k, r)_{i1 j1}
// (S Y)(k, c)_{i2 j2}, the colour element (i, j) of block (r, c).
inline M12 diquark(const M12& x, const M12& y, const M4& S) {
  const M12 a = x * spin(S), b = spin(S) * y;
  M12 d;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            for (int i1 = 0; i1 < 3; ++i1)
              for (int i2 = 0; i2 < 3; ++i2)
                for (int j1 = 0; j1 < 3; ++j1)
                  for (int j2 = 0; j2 < 3; ++j2) {
                    const int e = eps(j, i1, i2) * eps(i, j1, j2);
                    if (e != 0) at(d, r, i, c, j) += double(e) * at(a, k, i1, r, j1) * at(b, k, i2, c, j2);
                  }
  return d;
}

// Calls f(s, t, a, b, k) for every entry (spin s, colour a; spin t,
// colour b) of a propagator site, k its first word: the site words are
// ((s * 4 + t) * 9 + a * 3 + b) * 2, real part first.
template <class F>
void eachEntry(F&& f) {
  for (int s = 0; s < 4; ++s)
    for (int t = 0; t < 4; ++t)
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) f(s, t, a, b, ((s * 4 + t) * 9 + a * 3 + b) * 2);
}

inline M12 get(const Fenn::PropagatorSite& site) {
  const double* w = reinterpret_cast<const double*>(&site);
  M12 m;
  eachEntry([&](int s, int t, int a, int b, int k) { at(m, s, a, t, b) = C(w[k], w[k + 1]); });
  return m;
}
inline void put(Fenn::PropagatorSite& site, const M12& m) {
  double* w = reinterpret_cast<double*>(&site);
  eachEntry([&](int s, int t, int a, int b, int k) {
    w[k] = at(m, s, a, t, b).real();
    w[k + 1] = at(m, s, a, t, b).imag();
  });
}

// The value physics_test::randomField(prop, seed) gives the site at x.
inline M12 randomPropAt(std::uint64_t seed, const Coord& x) {
  const long long g = physics_test::indexOf(x);
  M12 m;
  eachEntry([&](int s, int t, int a, int b, int k) {
    at(m, s, a, t, b) = C(fill_test::mixed(seed, g, k), fill_test::mixed(seed, g, k + 1));
  });
  return m;
}
// The link physics_test::randomGauge(u, seed) gives U_mu(x).
inline Mat3 linkAt(std::uint64_t seed, const Coord& x, int mu) {
  return physics_test::randomSU3(seed, physics_test::indexOf(x), mu);
}

// The free Wilson propagator from the origin: S(x) = (1/V) sum_p e^{ip.x}
// [m + sum_mu (1 - cos p_mu) + i sum_mu g_mu sin p_mu]^-1 with kappa 0.12
// and antiperiodic time (p_3 = 2 pi (n + 1/2) / T), on the 4^3 x 8 lattice
// of these tests; s[x0 + 4 (x1 + 4 (x2 + 4 x3))] (local).
inline std::vector<M4> freePropagator() {
  const double kappa = 0.12;
  const double mass = 1.0 / (2.0 * kappa) - 4.0;
  const int Ls = 4, T = 8, V = Ls * Ls * Ls * T;
  auto invert = [](M4 a) {
    M4 b = M4::unit();
    for (int c = 0; c < 4; ++c) {
      int piv = c;
      for (int r = c + 1; r < 4; ++r)
        if (std::abs(a.e[r][c]) > std::abs(a.e[piv][c])) piv = r;
      std::swap(a.e[c], a.e[piv]);
      std::swap(b.e[c], b.e[piv]);
      const C d = a.e[c][c];
      for (int j = 0; j < 4; ++j) {
        a.e[c][j] /= d;
        b.e[c][j] /= d;
      }
      for (int r = 0; r < 4; ++r) {
        if (r == c) continue;
        const C f = a.e[r][c];
        for (int j = 0; j < 4; ++j) {
          a.e[r][j] -= f * a.e[c][j];
          b.e[r][j] -= f * b.e[c][j];
        }
      }
    }
    return b;
  };
  std::vector<M4> inv(V);
  std::vector<std::array<double, 4>> mom(V);
  for (int n = 0; n < V; ++n) {
    const int c[4] = {n % Ls, n / Ls % Ls, n / (Ls * Ls) % Ls, n / (Ls * Ls * Ls)};
    std::array<double, 4> p{};
    M4 d = M4::unit() * C(mass);
    for (int mu = 0; mu < 4; ++mu) {
      p[mu] = mu < 3 ? two_pi * c[mu] / Ls : two_pi * (c[mu] + 0.5) / T;
      d = d + M4::unit() * C(1 - std::cos(p[mu])) + dirac(mu) * (I * std::sin(p[mu]));
    }
    mom[n] = p;
    inv[n] = invert(d);
  }
  std::vector<M4> s(V);
  for (int x = 0; x < V; ++x) {
    const int c[4] = {x % Ls, x / Ls % Ls, x / (Ls * Ls) % Ls, x / (Ls * Ls * Ls)};
    M4 acc;
    for (int n = 0; n < V; ++n) {
      double a = 0;
      for (int mu = 0; mu < 4; ++mu) a += mom[n][mu] * c[mu];
      acc = acc + inv[n] * (C(std::cos(a), std::sin(a)) / double(V));
    }
    s[x] = acc;
  }
  return s;
}

// The 4^3 x 8 lattice of these tests (collective).
inline void lattice() { useLattice({4, 4, 4, 8}); }

// Lays out the lattice before any field of a derived fixture is made.
struct TestLattice {
  TestLattice() { lattice(); }
};

// A random gauge field and two random propagators, from three seeds.
struct RandomFields : TestLattice {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::LatticePropagator s1, s2;
  RandomFields(std::uint64_t su, std::uint64_t a, std::uint64_t b) {
    randomGauge(u, su);
    randomField(s1, a);
    randomField(s2, b);
  }
};

// A propagator field with value f(x) at every local site.
inline void fillProp(Fenn::LatticePropagator& q, const std::function<M12(const Coord&)>& f) {
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) put(q.elem(i), f(physics_test::coordOf(i)));
}

// S^g(x) = g(x) S(x) g(x0)^dag for a propagator from the source x0.
inline void gaugeProp(Fenn::LatticePropagator& out, const Fenn::LatticePropagator& in, std::uint64_t gseed,
                      const Coord& x0) {
  const Mat3 g0 = physics_test::gaugeAt(gseed, x0).dag();
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Mat3 g = physics_test::gaugeAt(gseed, physics_test::coordOf(i));
    put(out.elem(i), colour(g) * get(in.elem(i)) * colour(g0));
  }
}

// table[k][t] = sum over the lattice of exp(i p_k.x) f(x) over slice t
// (direction 3), p_k the momenta of phases without averaging and with the
// origin at 0; f is asked at every local site (collective).
inline std::vector<std::vector<C>> project(const Tamrik::SftMom& phases, const std::function<C(int)>& f) {
  const int K = phases.numMomenta(), L = phases.numSlices();
  std::vector<double> buf(2 * static_cast<std::size_t>(K) * L, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = physics_test::coordOf(i);
    const C v = f(i);
    for (int k = 0; k < K; ++k) {
      const Fenn::multi1d<int> p = phases.momentum(k);
      double a = 0;
      for (int j = 0; j < 3; ++j) a += two_pi * p[j] * x[j] / Fenn::Layout::lattSize()[j];
      const C z = C(std::cos(a), std::sin(a)) * v;
      buf[2 * (k * L + x[3])] += z.real();
      buf[2 * (k * L + x[3]) + 1] += z.imag();
    }
  }
  EXPECT_EQ(Sorv_sum_double_array(buf.data(), buf.size()), SORV_SUCCESS);
  std::vector<std::vector<C>> r(K, std::vector<C>(L));
  for (int k = 0; k < K; ++k)
    for (int t = 0; t < L; ++t) r[k][t] = C(buf[2 * (k * L + t)], buf[2 * (k * L + t) + 1]);
  return r;
}

inline C value(const Fenn::Complex& z) {
  const auto& c = z.elem().elem().elem();
  return C(c.re, c.im);
}

// Row (f, k) of a projection [field][momentum][slice].
inline std::vector<C> row(const Fenn::multi3d<Fenn::Complex>& h, int f, int k) {
  std::vector<C> r;
  for (int t = 0; t < h.size1(); ++t) r.push_back(value(h(f, k, t)));
  return r;
}

// Largest |a - b| over the largest |b|.
inline double relDiff(const std::vector<C>& a, const std::vector<C>& b) {
  double d = 0, s = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    d = std::max(d, std::abs(a[i] - b[i]));
    s = std::max(s, std::abs(b[i]));
  }
  return s > 0 ? d / s : d;
}

// A list of complex numbers written as "elem" children with "re" and "im".
inline std::vector<C> readComplexList(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::multi1d<Fenn::Complex> v;
  Fenn::read(xml, path, v);
  std::vector<C> r;
  for (int i = 0; i < v.size(); ++i) r.push_back(value(v[i]));
  return r;
}

// The text a writer produced, under a root element, as a reader.
struct Output {
  Fenn::XMLBufferWriter xml;
  Output() { push(xml, "out"); }
  // Closes the root on the first call.
  Fenn::XMLReader& reader() {
    if (!r.is_open()) {
      pop(xml);
      r.open(xml);
    }
    return r;
  }
  Fenn::XMLReader r;
};

} // namespace hadron_test
