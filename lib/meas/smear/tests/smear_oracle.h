#pragma once
// Test oracles of the smearing tests: links, fields and path products taken
// site by site from the seeds of physics_fixture.h (so values at any global
// coordinate are known on every node without a shift), plain 3x3 algebra,
// an independent matrix exponential, SU(3) checks and the XML plumbing of
// the factories. Everything here is local unless it says collective.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <type_traits>

#include "fenn/broadcast.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "physics_fixture.h"

namespace smear_test {

using namespace physics_test;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// ---- 3x3 algebra -------------------------------------------------------------

inline Mat3 operator+(const Mat3& a, const Mat3& b) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = a.e[i][j] + b.e[i][j];
  return r;
}
inline Mat3 operator-(const Mat3& a, const Mat3& b) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = a.e[i][j] - b.e[i][j];
  return r;
}
inline Mat3 operator*(C s, const Mat3& a) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = s * a.e[i][j];
  return r;
}
inline C trace(const Mat3& a) {
  return a.e[0][0] + a.e[1][1] + a.e[2][2];
}
inline C det(const Mat3& a) {
  return a.e[0][0] * (a.e[1][1] * a.e[2][2] - a.e[1][2] * a.e[2][1]) -
         a.e[0][1] * (a.e[1][0] * a.e[2][2] - a.e[1][2] * a.e[2][0]) +
         a.e[0][2] * (a.e[1][0] * a.e[2][1] - a.e[1][1] * a.e[2][0]);
}
inline double maxAbs(const Mat3& a) {
  double m = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      m = std::fmax(m, std::abs(a.e[i][j]));
  return m;
}
// The traceless anti-hermitian part (M - M^dag)/2 - tr(...)/3.
inline Mat3 antiHermitianPart(const Mat3& m) {
  Mat3 a = C(0.5) * (m - m.dag());
  const C t = trace(a) / 3.0;
  for (int i = 0; i < 3; ++i)
    a.e[i][i] -= t;
  return a;
}
// exp(a) by scaling and squaring of a 30-term Taylor series in long double.
inline Mat3 expm(const Mat3& a) {
  using LC = std::complex<long double>;
  LC m[3][3], term[3][3], sum[3][3];
  int squarings = 0;
  long double n = maxAbs(a);
  while (n > 0.25L) {
    n /= 2;
    ++squarings;
  }
  const long double scale = std::ldexp(1.0L, -squarings);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      m[i][j] = LC(a.e[i][j].real(), a.e[i][j].imag()) * scale;
      term[i][j] = sum[i][j] = (i == j) ? 1.0L : 0.0L;
    }
  for (int k = 1; k <= 30; ++k) {
    LC next[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        next[i][j] = 0;
        for (int l = 0; l < 3; ++l)
          next[i][j] += term[i][l] * m[l][j];
        next[i][j] /= static_cast<long double>(k);
      }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        term[i][j] = next[i][j];
        sum[i][j] += term[i][j];
      }
  }
  for (int s = 0; s < squarings; ++s) {
    LC sq[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        sq[i][j] = 0;
        for (int l = 0; l < 3; ++l)
          sq[i][j] += sum[i][l] * sum[l][j];
      }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        sum[i][j] = sq[i][j];
  }
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = C(static_cast<double>(sum[i][j].real()), static_cast<double>(sum[i][j].imag()));
  return r;
}

// ---- the lattice at any coordinate -----------------------------------------

// n steps along mu (negative: backwards), periodic.
inline Coord move(Coord x, int mu, int n) {
  const int L = Fenn::Layout::lattSize()[mu];
  x[mu] = ((x[mu] + n) % L + L) % L;
  return x;
}

// The links of randomGauge(u, seed, near); seed 0 names the unit field.
struct Links {
  std::uint64_t seed = 0;
  double near = 1.0;
  Mat3 operator()(const Coord& x, int mu) const {
    return seed == 0 ? Mat3::unit() : randomSU3(seed, indexOf(x), mu, near);
  }
  void fill(Gauge& u) const {
    u.resize(4);
    for (int mu = 0; mu < 4; ++mu)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
        put(u[mu].elem(i), (*this)(coordOf(i), mu));
  }
  // The product of the links along |n| steps from x: forward for n > 0,
  // the adjoint links backwards for n < 0.
  Mat3 path(Coord x, int mu, int n) const {
    Mat3 p = Mat3::unit();
    for (int k = 0; k < n; ++k) {
      p = p * (*this)(x, mu);
      x = move(x, mu, 1);
    }
    for (int k = 0; k < -n; ++k) {
      x = move(x, mu, -1);
      p = p * (*this)(x, mu).dag();
    }
    return p;
  }
  // The upper and lower staples of the link (x, mu) in the plane (mu, nu).
  Mat3 staples(const Coord& x, int mu, int nu) const {
    const Coord xm = move(x, nu, -1);
    return (*this)(x, nu) * (*this)(move(x, nu, 1), mu) * (*this)(move(x, mu, 1), nu).dag() +
           (*this)(xm, nu).dag() * (*this)(xm, mu) * (*this)(move(xm, mu, 1), nu);
  }
};

// Word k of the field randomField(f, seed) at any global coordinate.
inline double wordAt(std::uint64_t seed, const Coord& x, int k) {
  return fill_test::mixed(seed, indexOf(x), k);
}

// The colour triplets of a site on which colour matrices act from the
// left: the colour vector of each spin component (vectors), or column c of
// the colour matrix of each spin pair (propagators). Word of component r of
// triplet k.
template <class Site> struct Triplets {
  static constexpr bool matrix = std::is_same_v<Site, Fenn::PropagatorSite> ||
                                 std::is_same_v<Site, Fenn::StaggeredPropagatorSite>;
  static constexpr int words = sizeof(Site) / sizeof(double);
  static constexpr int count = words / 6;
  static int word(int k, int r) {
    return matrix ? 2 * (9 * (k / 3) + 3 * r + k % 3) : 2 * (3 * k + r);
  }
};

struct V3 {
  C e[3]{};
};
inline V3 operator*(const Mat3& m, const V3& v) {
  V3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i] += m.e[i][j] * v.e[j];
  return r;
}
inline V3 operator+(const V3& a, const V3& b) {
  V3 r;
  for (int i = 0; i < 3; ++i)
    r.e[i] = a.e[i] + b.e[i];
  return r;
}
inline V3 operator*(C s, const V3& a) {
  V3 r;
  for (int i = 0; i < 3; ++i)
    r.e[i] = s * a.e[i];
  return r;
}

// Triplet k of the field randomField(f, seed) of site type Site at x.
template <class Site> V3 tripletAt(std::uint64_t seed, const Coord& x, int k) {
  V3 v;
  for (int r = 0; r < 3; ++r) {
    const int w = Triplets<Site>::word(k, r);
    v.e[r] = C(wordAt(seed, x, w), wordAt(seed, x, w + 1));
  }
  return v;
}

// Triplet k of local site i of a field.
template <class Site> V3 tripletOf(const Fenn::OLattice<Site>& f, int i, int k) {
  const double* w = reinterpret_cast<const double*>(&f.elem(i));
  V3 v;
  for (int r = 0; r < 3; ++r) {
    const int o = Triplets<Site>::word(k, r);
    v.e[r] = C(w[o], w[o + 1]);
  }
  return v;
}

// The largest |f(x) - expected(x, k)| over the local sites and triplets,
// relative to the largest |expected| (collective).
template <class Site, class F> double relDiffTo(const Fenn::OLattice<Site>& f, F&& expected) {
  double d = 0, n = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    for (int k = 0; k < Triplets<Site>::count; ++k) {
      const V3 e = expected(x, k);
      const V3 g = tripletOf(f, i, k);
      for (int r = 0; r < 3; ++r) {
        d = std::fmax(d, std::abs(g.e[r] - e.e[r]));
        n = std::fmax(n, std::abs(e.e[r]));
      }
    }
  }
  d = maxOverNodes(d);
  n = maxOverNodes(n);
  return n > 0 ? d / n : d;
}

// ---- field checks (collective) ---------------------------------------------

// The largest distance from SU(3) of the links: |U U^dag - 1| and |det U - 1|.
inline double su3Deviation(const Gauge& u) {
  double worst = 0;
  for (int mu = 0; mu < u.size(); ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 m = get(u[mu].elem(i));
      worst = std::fmax(worst, maxAbs(m * m.dag() - Mat3::unit()));
      worst = std::fmax(worst, std::abs(det(m) - 1.0));
    }
  return maxOverNodes(worst);
}

inline double maxLinkDiff(const Gauge& a, const Gauge& b) {
  double d = 0;
  for (int mu = 0; mu < 4; ++mu)
    d = std::fmax(d, relDiff(a[mu], b[mu]));
  return d;
}

inline bool sameLinks(const Gauge& a, const Gauge& b) {
  bool same = true;
  for (int mu = 0; mu < 4; ++mu)
    same = same && fill_test::sameBits(a[mu], b[mu]);
  return allNodes(same);
}

// The sum over the nodes (collective).
inline double totalOverNodes(double v) {
  EXPECT_EQ(Sorv_sum_double(&v), 0);
  return v;
}

inline double realOf(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// ---- XML ---------------------------------------------------------------------

// A reader on a text (collective: every node parses the broadcast text).
struct Doc {
  explicit Doc(const std::string& text) : is(text), xml(is) {}
  std::istringstream is;
  Fenn::XMLReader xml;
};

// The text a writer produced on the primary node (the only one that holds
// output), on every node, without the trailing line ends (collective).
inline std::string textOf(const Fenn::XMLBufferWriter& w) {
  std::string s = w.str();
  Fenn::Internal::broadcast_str(s);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
    s.pop_back();
  return s;
}

// The std::string thrown by f, or "" when nothing was thrown.
template <class F> std::string thrownBy(F&& f) {
  try {
    f();
  } catch (const std::string& e) {
    return e;
  }
  return "";
}

} // namespace smear_test
