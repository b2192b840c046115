#pragma once
// The free domain-wall fermion in momentum space, for the operator and
// propagator tests. On unit links a plane wave e^{ipx} of spin u on slice s
// is an eigenfunction of the four-dimensional hopping term, so the
// five-dimensional operator is, per momentum, the 4 N5 x 4 N5 matrix
//
//   M(p)_{ss} = d - sum_mu cos p_mu + i sum_mu gamma_mu sin p_mu,
//   M(p)_{s,s-1} = -P+,  M(p)_{s,s+1} = -P-,
//   M(p)_{0,N5-1} = m_q P+,  M(p)_{N5-1,0} = m_q P-,
//
// d = 5 - OverMass (the Wilson term's 4 plus 1 - OverMass), written from the
// operator's definition with the hand-written gamma matrices of
// wilson_oracle.h (gamma_5 = diag(1, 1, -1, -1)). From it:
//
//   wallProp4(p)  the four-dimensional propagator of the domain-wall
//                 solver: (R M^-1 PV L - 1) / (1 - m_q), with L putting P-
//                 on slice 0 and P+ on slice N5-1, R taking P- of slice 0
//                 plus P+ of slice N5-1, PV = M at m_q = 1;
//   slices5(p)    the five-dimensional propagator M^-1 L' (L' putting P+
//                 on slice 0 and P- on slice N5-1), 4 x 4 per slice;
//   position()    either, summed over the momenta of the lattice (time
//                 antiperiodic: p_3 = (2n + 1) pi / L_t), at the local
//                 sites, for a source at the origin; positionAt() at given
//                 coordinates.
//
// std::complex and dense Gauss-Jordan inverses; nothing of the library's
// algebra is used. pointSource() and freeDifference() carry a propagator
// of the library to and from the oracle's form by its site components.

#include "wilson_oracle.h"

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "fenn/layout.h"
#include "fenn/named_types.h"

namespace dwf_free {

using physics_test::C;
using physics_test::Coord;
using Mat4 = std::array<std::array<C, 4>, 4>;
using Momentum = std::array<double, 4>;

struct Params {
  double overMass;
  double mq;
  int n5;
};

struct Dense {
  explicit Dense(int n_) : n(n_), a(static_cast<std::size_t>(n_) * n_) {}
  C& operator()(int i, int j) { return a[static_cast<std::size_t>(i) * n + j]; }
  C operator()(int i, int j) const { return a[static_cast<std::size_t>(i) * n + j]; }
  int n;
  std::vector<C> a;
};

inline Dense multiply(const Dense& x, const Dense& y) {
  Dense r(x.n);
  for (int i = 0; i < x.n; ++i)
    for (int k = 0; k < x.n; ++k) {
      const C f = x(i, k);
      if (f == C(0))
        continue;
      for (int j = 0; j < x.n; ++j)
        r(i, j) += f * y(k, j);
    }
  return r;
}

inline Dense inverse(Dense a) {
  const int n = a.n;
  Dense b(n);
  for (int i = 0; i < n; ++i)
    b(i, i) = 1;
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int r = col + 1; r < n; ++r)
      if (std::abs(a(r, col)) > std::abs(a(piv, col)))
        piv = r;
    for (int k = 0; k < n; ++k) {
      std::swap(a(col, k), a(piv, k));
      std::swap(b(col, k), b(piv, k));
    }
    const C d = a(col, col);
    for (int k = 0; k < n; ++k) {
      a(col, k) /= d;
      b(col, k) /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == col)
        continue;
      const C f = a(r, col);
      if (f == C(0))
        continue;
      for (int k = 0; k < n; ++k) {
        a(r, k) -= f * a(col, k);
        b(r, k) -= f * b(col, k);
      }
    }
  }
  return b;
}

// P+ keeps spins 0 and 1, P- spins 2 and 3.
inline bool plusSpin(int a) { return a < 2; }

// The Wilson operator at momentum p with diagonal d0 on a plane wave:
// d0 - sum_mu cos p_mu + i sum_mu gamma_mu sin p_mu.
inline Mat4 wilsonAt(const Momentum& p, double d0) {
  Mat4 k{};
  double diag = d0;
  for (int mu = 0; mu < 4; ++mu) {
    diag -= std::cos(p[mu]);
    const wilson_oracle::Gam g = wilson_oracle::gammaMatrix(mu);
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        k[a][b] += C(0, std::sin(p[mu])) * g[a][b];
  }
  for (int a = 0; a < 4; ++a)
    k[a][a] += diag;
  return k;
}

inline Dense operator5(const Momentum& p, const Params& c, double mq) {
  const int N5 = c.n5;
  Dense m(4 * N5);
  const Mat4 k = wilsonAt(p, 5 - c.overMass);
  for (int s = 0; s < N5; ++s) {
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        m(4 * s + a, 4 * s + b) = k[a][b];
    for (int a = 0; a < 4; ++a) {
      // P+ couples to the slice below, P- to the one above; across the
      // walls with +m_q.
      if (plusSpin(a)) {
        if (s > 0)
          m(4 * s + a, 4 * (s - 1) + a) += -1.0;
        else
          m(a, 4 * (N5 - 1) + a) += mq;
      } else {
        if (s < N5 - 1)
          m(4 * s + a, 4 * (s + 1) + a) += -1.0;
        else
          m(4 * (N5 - 1) + a, a) += mq;
      }
    }
  }
  return m;
}

inline Mat4 wallProp4(const Momentum& p, const Params& c) {
  const int N5 = c.n5;
  const Dense Ainv = inverse(operator5(p, c, c.mq));
  const Dense PV = operator5(p, c, 1.0);
  const Dense X = multiply(Ainv, PV);
  // R X L: rows from P- of slice 0 and P+ of slice N5-1, columns likewise.
  Mat4 r{};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      const int row = plusSpin(a) ? 4 * (N5 - 1) + a : a;
      const int col = plusSpin(b) ? 4 * (N5 - 1) + b : b;
      r[a][b] = (X(row, col) - (a == b ? 1.0 : 0.0)) / (1 - c.mq);
    }
  return r;
}

inline std::vector<Mat4> slices5(const Momentum& p, const Params& c) {
  const int N5 = c.n5;
  const Dense Ainv = inverse(operator5(p, c, c.mq));
  std::vector<Mat4> q(N5);
  for (int s = 0; s < N5; ++s)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        const int col = plusSpin(b) ? b : 4 * (N5 - 1) + b;
        q[s][a][b] = Ainv(4 * s + a, col);
      }
  return q;
}

// The momenta of the lattice, time antiperiodic.
inline std::vector<Momentum> momenta() {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  const double pi = std::acos(-1.0);
  std::vector<Momentum> ps;
  for (int n0 = 0; n0 < L[0]; ++n0)
    for (int n1 = 0; n1 < L[1]; ++n1)
      for (int n2 = 0; n2 < L[2]; ++n2)
        for (int n3 = 0; n3 < L[3]; ++n3) {
          const std::array<int, 4> n{n0, n1, n2, n3};
          Momentum p{};
          for (int mu = 0; mu < 4; ++mu)
            p[mu] = (mu == 3 ? 2 * n[mu] + 1 : 2 * n[mu]) * pi / L[mu];
          ps.push_back(p);
        }
  return ps;
}

// sum_p e^{ipx} F(p) / V at the given coordinates: F(p) a list of K
// matrices, the result [K][coordinate]. Any integers: the antiperiodic
// momenta make a coordinate past the last time slice carry the sign.
template <class F> std::vector<std::vector<Mat4>> positionAt(const std::vector<Coord>& xs, F&& f) {
  const std::vector<Momentum> ps = momenta();
  const double V = Fenn::Layout::vol();
  std::vector<std::vector<Mat4>> modes;
  for (const Momentum& p : ps)
    modes.push_back(f(p));
  const std::size_t K = modes.empty() ? 0 : modes[0].size();
  std::vector<std::vector<Mat4>> out(K, std::vector<Mat4>(xs.size()));
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const Coord& x = xs[i];
    for (std::size_t m = 0; m < ps.size(); ++m) {
      const Momentum& p = ps[m];
      const C e = std::exp(C(0, p[0] * x[0] + p[1] * x[1] + p[2] * x[2] + p[3] * x[3])) / V;
      for (std::size_t k = 0; k < K; ++k)
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b)
            out[k][i][a][b] += e * modes[m][k][a][b];
    }
  }
  return out;
}

// The same sum at the local sites: [K][site].
template <class F> std::vector<std::vector<Mat4>> position(F&& f) {
  std::vector<Coord> xs(static_cast<std::size_t>(Fenn::Layout::sitesOnNode()));
  for (std::size_t i = 0; i < xs.size(); ++i)
    xs[i] = physics_test::coordOf(static_cast<int>(i));
  return positionAt(xs, f);
}

// The four-dimensional free propagator from the origin at the local sites.
inline std::vector<Mat4> freeProp4(const Params& c) {
  return position([&](const Momentum& p) { return std::vector<Mat4>{wallProp4(p, c)}; })[0];
}

// The five-dimensional free propagator from the origin: [slice][site].
inline std::vector<std::vector<Mat4>> freeProp5(const Params& c) {
  return position([&](const Momentum& p) { return slices5(p, c); });
}

// The point source at the origin: the unit spin-colour matrix there.
inline Fenn::LatticePropagator pointSource() {
  Fenn::LatticePropagator src = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    if (physics_test::coordOf(i) == Coord{0, 0, 0, 0})
      for (int a = 0; a < 4; ++a)
        for (int c = 0; c < 3; ++c)
          src.elem(i).elem(a, a).elem(c, c) = Fenn::RComplex<double>(1.0, 0.0);
  return src;
}

// The largest |q(x) - S(x) x 1_colour| over the largest |S| (collective).
inline double freeDifference(const Fenn::LatticePropagator& q, const std::vector<Mat4>& S) {
  double d = 0, n = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int ca = 0; ca < 3; ++ca)
          for (int cb = 0; cb < 3; ++cb) {
            const auto& z = q.elem(i).elem(a, b).elem(ca, cb);
            const C want = ca == cb ? S[i][a][b] : C(0);
            d = std::fmax(d, std::abs(C(z.real(), z.imag()) - want));
            n = std::fmax(n, std::abs(want));
          }
  return physics_test::maxOverNodes(d) / physics_test::maxOverNodes(n);
}

} // namespace dwf_free
