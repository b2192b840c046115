// The Wilson hopping term and the unpreconditioned and even-odd Wilson
// operators against identities an independent derivation gives: the matrix
// built site by site from its formula with hand-written gamma matrices,
// gamma_5-hermiticity, gauge covariance under a random transformation,
// plane waves of the free field (periodic and antiperiodic time, isotropic
// and anisotropic), the force against a finite difference, and the reach of
// a point source. Run on 1, 2, 4 and 8 ranks: every comparison is with
// grid-independent values, so the results agree across node grids.

#include <gtest/gtest.h>

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/linop/eoprec_wilson_linop_w.h"
#include "actions/ferm/linop/unprec_wilson_linop_w.h"
#include "fenn/gamma.h"
#include "fenn/lattice.h"
#include "operator_setup.h"
#include "wilson_oracle.h"

#include <sorv.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace Fenn;
using namespace physics_test;
using namespace wilson_oracle;
using Tamrik::AnisoParam_t;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Tamrik::PlusMinus;
using Tamrik::WilsonFermState;

namespace {


const double pi = 3.14159265358979323846;


// Both Wilson operators of one configuration on its gauge field (or on
// links given).
struct Operators {
  GaugeLinks u;
  Handle<WilsonFermState> fs;
  Tamrik::UnprecWilsonLinOp U;
  Tamrik::EvenOddPrecWilsonLinOp E;
  explicit Operators(const Config& c) {
    gauge(u, c);
    make(c);
  }
  Operators(const Config& c, const GaugeLinks& links) : u(links) { make(c); }
  void make(const Config& c) {
    fs = state(u, c);
    U.create(fs, Real(c.mass), aniso(c));
    E.create(fs, Real(c.mass), aniso(c));
  }
};

template <class F> void setField(LatticeFermion& f, F&& value) {
  for (int i = 0; i < Layout::sitesOnNode(); ++i)
    put(f.elem(i), value(coordOf(i)));
}

bool odd(const Coord& x) {
  return ((x[0] + x[1] + x[2] + x[3]) & 1) == 1;
}

// <a, b> over all sites, summed by the test (collective).
C inner(const LatticeFermion& a, const LatticeFermion& b) {
  C s = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const Spinor x = get(a.elem(i)), y = get(b.elem(i));
    for (int sp = 0; sp < 4; ++sp)
      for (int c = 0; c < 3; ++c)
        s += std::conj(x[sp][c]) * y[sp][c];
  }
  double w[2] = {s.real(), s.imag()};
  Sorv_sum_double_array(w, 2);
  return C(w[0], w[1]);
}

LatticeFermion gamma5(const LatticeFermion& f) {
  LatticeFermion r;
  for (int i = 0; i < Layout::sitesOnNode(); ++i)
    put(r.elem(i), spinMul(gammaMatrix(4), get(f.elem(i))));
  return r;
}

// The Schur complement fact psi_o - 1/(4 fact) D D psi_o from the oracle:
// D psi = 2 (fact psi - M psi).
template <class Field>
Spinor schurAt(const Config& s, const Field& psiOdd, const Coord& x, int sign) {
  auto hop = [&](auto&& f) {
    return [&s, f, sign](const Coord& y) {
      return add(add(Spinor{}, f(y), 2 * s.fact()), applyM(s, f, y, sign), -2.0);
    };
  };
  const auto dOdd = hop(psiOdd);
  auto dEven = [&](const Coord& y) { return odd(y) ? Spinor{} : dOdd(y); };
  return add(add(Spinor{}, psiOdd(x), s.fact()), hop(dEven)(x), -0.25 / s.fact());
}

struct Case {
  const char* name;
  Config setup;
};

std::vector<Case> cases() {
  std::vector<Case> v;
  Config s;
  s.gaugeSeed = 41;
  s.mass = 0.1;
  v.push_back({"periodic", s});
  s.boundary = {1, 1, 1, -1};
  v.push_back({"antiperiodic time", s});
  s.aniso = true;
  s.xi0 = 2.0;
  s.nu = 0.8;
  v.push_back({"anisotropic, t_dir 3", s});
  s.tDir = 1;
  s.mass = -0.3;
  v.push_back({"anisotropic, t_dir 1", s});
  return v;
}

class WilsonOperators : public ::testing::Test {
protected:
  void SetUp() override { useLattice({4, 4, 4, 8}); }
};

// The hand-written basis is the library's Gamma(2^mu) and Gamma(15), and a
// Clifford algebra: g_mu g_nu + g_nu g_mu = 2 delta, g_5 = g_1 g_2 g_3 g_4.
TEST_F(WilsonOperators, HandGammaMatricesAreTheLibrarysBasis) {
  LatticeFermion psi;
  randomField(psi, 5);
  for (int n : {1, 2, 4, 8, 15}) {
    const LatticeFermion lib = Gamma(n) * psi;
    const int mu = n == 15 ? 4 : (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3);
    EXPECT_LT(relDiffTo(lib, [&](int i) { return spinMul(gammaMatrix(mu), get(psi.elem(i))); }),
              1e-15)
        << n;
  }
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int nu = 0; nu < 4; ++nu)
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
          C ac = 0;
          for (int k = 0; k < 4; ++k)
            ac += gammaMatrix(mu)[a][k] * gammaMatrix(nu)[k][b] +
                  gammaMatrix(nu)[a][k] * gammaMatrix(mu)[k][b];
          worst = std::fmax(worst, std::abs(ac - (mu == nu && a == b ? 2.0 : 0.0)));
        }
  Gam p = gammaMatrix(0);
  for (int mu = 1; mu < 4; ++mu) {
    Gam q{};
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 4; ++k)
          q[a][b] += p[a][k] * gammaMatrix(mu)[k][b];
    p = q;
  }
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      worst = std::fmax(worst, std::abs(p[a][b] - gammaMatrix(4)[a][b]));
  EXPECT_EQ(worst, 0.0);
}

TEST_F(WilsonOperators, UnpreconditionedEqualsSiteBySiteBuild) {
  for (const Case& c : cases()) {
    const Operators ops(c.setup);
    const Tamrik::UnprecWilsonLinOp& M = ops.U;
    LatticeFermion psi, chi;
    randomField(psi, 7);
    auto psiAt = [](const Coord& x) { return spinorAt(7, x); };
    for (PlusMinus isign : {PLUS, MINUS}) {
      M(chi, psi, isign);
      EXPECT_LT(relDiffTo(chi, [&](int i) { return applyM(c.setup, psiAt, coordOf(i), isign); }),
                1e-13)
          << c.name << " sign " << isign;
    }
  }
}

// The blocks, the Schur complement on the odd sites (the even sites of the
// result untouched) and the full matrix assembled from the blocks.
TEST_F(WilsonOperators, EvenOddBlocksAndSchurComplementEqualSiteBySiteBuild) {
  for (const Case& c : cases()) {
    const Operators ops(c.setup);
    const Tamrik::EvenOddPrecWilsonLinOp& M = ops.E;
    LatticeFermion psi, garbage;
    randomField(psi, 8);
    randomField(garbage, 9);
    auto psiOdd = [](const Coord& x) { return odd(x) ? spinorAt(8, x) : Spinor{}; };
    auto psiAll = [](const Coord& x) { return spinorAt(8, x); };
    for (PlusMinus isign : {PLUS, MINUS}) {
      LatticeFermion chi = garbage;
      M(chi, psi, isign);
      EXPECT_LT(relDiffTo(chi,
                          [&](int i) {
                            const Coord x = coordOf(i);
                            return odd(x) ? schurAt(c.setup, psiOdd, x, isign)
                                          : get(garbage.elem(i));
                          }),
                1e-13)
          << c.name << " Schur, sign " << isign;
      LatticeFermion full;
      M.unprecLinOp(full, psi, isign);
      EXPECT_LT(relDiffTo(full, [&](int i) { return applyM(c.setup, psiAll, coordOf(i), isign); }),
                1e-13)
          << c.name << " full matrix, sign " << isign;
    }
  }
}

// M(MINUS) = g5 M(PLUS) g5 and <phi, M psi> = conj <psi, M^dag phi>.
TEST_F(WilsonOperators, Gamma5Hermiticity) {
  for (const Case& c : cases()) {
    const Operators ops(c.setup);
    const Tamrik::UnprecWilsonLinOp& U = ops.U;
    const Tamrik::EvenOddPrecWilsonLinOp& E = ops.E;
    LatticeFermion phi, psi;
    randomField(phi, 11);
    randomField(psi, 12);
    // The Schur complement lives on the odd sites.
    LatticeFermion phiO = zero, psiO = zero;
    phiO[rb[1]] = phi;
    psiO[rb[1]] = psi;
    for (int which = 0; which < 2; ++which) {
      const Tamrik::LinearOperator<LatticeFermion>& M =
          which == 0 ? static_cast<const Tamrik::LinearOperator<LatticeFermion>&>(U) : E;
      const LatticeFermion& a = which == 0 ? phi : phiO;
      const LatticeFermion& b = which == 0 ? psi : psiO;
      LatticeFermion mPlus = zero, mMinus = zero, g5Mg5 = zero;
      M(mMinus, a, MINUS);
      M(g5Mg5, gamma5(a), PLUS);
      g5Mg5 = gamma5(g5Mg5);
      EXPECT_LT(relDiffTo(mMinus, [&](int i) { return get(g5Mg5.elem(i)); }), 1e-14)
          << c.name << " " << which;
      M(mPlus, b, PLUS);
      M(mMinus, a, MINUS);
      const C lhs = inner(a, mPlus), rhs = std::conj(inner(b, mMinus));
      EXPECT_LT(std::abs(lhs - rhs), 1e-13 * std::abs(lhs)) << c.name << " " << which;
    }
  }
}

// M[U^g](g psi) = g M[U] psi for a random transformation g.
TEST_F(WilsonOperators, GaugeCovariance) {
  for (const Case& c : cases()) {
    const Operators ops(c.setup);
    GaugeLinks ug;
    transformLinks(ug, ops.u, 77);
    const Operators opsg(c.setup, ug);
    LatticeFermion psi, psig, chi = zero, chig = zero, want;
    randomField(psi, 13);
    transformColour(psig, psi, 77);
    for (PlusMinus isign : {PLUS, MINUS}) {
      ops.U(chi, psi, isign);
      opsg.U(chig, psig, isign);
      transformColour(want, chi, 77);
      EXPECT_LT(relDiffTo(chig, [&](int i) { return get(want.elem(i)); }), 1e-13) << c.name;
      ops.E(chi, psi, isign);
      opsg.E(chig, psig, isign);
      transformColour(want, chi, 77);
      EXPECT_LT(relDiffTo(chig, [&](int i) { return get(want.elem(i)); }), 1e-13)
          << c.name << " Schur";
    }
  }
}

// With unit links a plane wave e^{ipx} u is an eigenvector:
//   M(p) = m + sum c_mu (1 - cos p_mu) + i sum c_mu g_mu sin p_mu,
// and the Schur complement on the odd sites is fact - K(p)^2 / (4 fact) with
// K(p) = 2 (fact - M(p)), the hopping term's symbol. Antiperiodic time takes
// p_t = (2 n + 1) pi / L_t.
TEST_F(WilsonOperators, FreeFieldPlaneWaves) {
  const multi1d<int>& L = Layout::lattSize();
  const int ns[][4] = {{0, 0, 0, 0}, {1, 0, 2, 3}, {3, 1, 1, 6}};
  for (bool antiperiodic : {false, true}) {
    for (bool anisotropic : {false, true}) {
      Config s;
      s.mass = 0.25;
      s.aniso = anisotropic;
      s.xi0 = 1.6;
      s.nu = 0.9;
      if (antiperiodic)
        s.boundary = {1, 1, 1, -1};
      const Operators ops(s);
      const Tamrik::UnprecWilsonLinOp& U = ops.U;
      const Tamrik::EvenOddPrecWilsonLinOp& E = ops.E;
      for (const auto& n : ns) {
        double p[4];
        for (int mu = 0; mu < 4; ++mu)
          p[mu] = (2 * pi * n[mu] + (mu == 3 && antiperiodic ? pi : 0.0)) / L[mu];
        Spinor amp = spinorAt(99, Coord{0, 0, 0, 0});
        auto wave = [&](const Coord& x) {
          const double ph = p[0] * x[0] + p[1] * x[1] + p[2] * x[2] + p[3] * x[3];
          return add(Spinor{}, amp, std::polar(1.0, ph));
        };
        for (int sign : {+1, -1}) {
          // M(p) and K(p) as 4x4 matrices (colour is untouched).
          Gam m{}, k{};
          for (int a = 0; a < 4; ++a)
            m[a][a] = s.mass;
          for (int mu = 0; mu < 4; ++mu) {
            const Gam g = gammaMatrix(mu);
            const double c = s.weight(mu);
            for (int a = 0; a < 4; ++a) {
              m[a][a] += c * (1 - std::cos(p[mu]));
              for (int b = 0; b < 4; ++b)
                m[a][b] += C(0, sign * c * std::sin(p[mu])) * g[a][b];
            }
          }
          for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
              k[a][b] = 2.0 * ((a == b ? s.fact() : 0.0) - m[a][b]);
          Gam schur{};
          for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
              C kk = 0;
              for (int q = 0; q < 4; ++q)
                kk += k[a][q] * k[q][b];
              schur[a][b] = (a == b ? s.fact() : 0.0) - kk / (4 * s.fact());
            }
          LatticeFermion psi, chi = zero;
          setField(psi, wave);
          const PlusMinus isign = sign > 0 ? PLUS : MINUS;
          U(chi, psi, isign);
          EXPECT_LT(relDiffTo(chi, [&](int i) { return spinMul(m, wave(coordOf(i))); }), 1e-13)
              << "antiperiodic " << antiperiodic << " aniso " << anisotropic << " n " << n[0]
              << n[1] << n[2] << n[3];
          LatticeFermion psiO = zero, chiO = zero;
          psiO[rb[1]] = psi;
          E(chiO, psiO, isign);
          EXPECT_LT(relDiffTo(chiO,
                              [&](int i) {
                                const Coord x = coordOf(i);
                                return odd(x) ? spinMul(schur, wave(x)) : Spinor{};
                              }),
                    1e-13)
              << "Schur, antiperiodic " << antiperiodic << " aniso " << anisotropic;
        }
      }
    }
  }
}

// d/de Re <chi, M[U + e B] psi> = Re sum tr(B (F(chi, psi, PLUS) + F(psi, chi, MINUS))),
// F the operator's force; M is linear (the Schur complement quadratic) in the
// links, so a central difference is exact up to rounding (up to e^2).
TEST_F(WilsonOperators, ForceAgreesWithFiniteDifference) {
  for (const Case& c : cases()) {
    GaugeLinks u, b(4);
    gauge(u, c.setup);
    for (int mu = 0; mu < 4; ++mu)
      randomField(b[mu], 200 + static_cast<std::uint64_t>(mu));
    // The force is the derivative with respect to the links the operator
    // sees (after the boundary condition): perturb the raw links by b with
    // the boundary factor applied, so that the seen links move by b.
    const GaugeLinks braw = seenShift(b, c.setup);
    LatticeFermion chi, psi;
    randomField(chi, 21);
    randomField(psi, 22);
    LatticeFermion chiO = zero, psiO = zero;
    chiO[rb[1]] = chi;
    psiO[rb[1]] = psi;
    const double eps = 1e-3;
    auto linksAt = [&](double e) {
      GaugeLinks v(4);
      for (int mu = 0; mu < 4; ++mu)
        v[mu] = u[mu] + Real(e) * braw[mu];
      return v;
    };
    auto trB = [&](const GaugeLinks& f) { return traceWith(b, f); };
    for (int which = 0; which < 2; ++which) {
      const LatticeFermion& x = which == 0 ? chi : chiO;
      const LatticeFermion& y = which == 0 ? psi : psiO;
      auto f = [&](double e) {
        const Handle<WilsonFermState> fs = state(linksAt(e), c.setup);
        LatticeFermion r = zero;
        if (which == 0) {
          Tamrik::UnprecWilsonLinOp(fs, Real(c.setup.mass), aniso(c.setup))(r, y, PLUS);
        } else {
          Tamrik::EvenOddPrecWilsonLinOp(fs, Real(c.setup.mass), aniso(c.setup))(r, y, PLUS);
        }
        return inner(x, r).real();
      };
      const double fd = (f(eps) - f(-eps)) / (2 * eps);
      const Handle<WilsonFermState> fs = state(u, c.setup);
      GaugeLinks f1, f2;
      if (which == 0) {
        const Tamrik::UnprecWilsonLinOp M(fs, Real(c.setup.mass), aniso(c.setup));
        M.deriv(f1, x, y, PLUS);
        M.deriv(f2, y, x, MINUS);
      } else {
        const Tamrik::EvenOddPrecWilsonLinOp M(fs, Real(c.setup.mass), aniso(c.setup));
        M.deriv(f1, x, y, PLUS);
        M.deriv(f2, y, x, MINUS);
      }
      const double an = trB(f1) + trB(f2);
      EXPECT_NEAR(fd, an, 1e-8 * std::fabs(an)) << c.name << (which == 0 ? " full" : " Schur");
    }
  }
}

// The force of one checkerboard is exactly zero on the links of the other,
// and the two add up to the force over both.
TEST_F(WilsonOperators, CheckerboardForcesSplitTheForce) {
  Config s;
  s.gaugeSeed = 43;
  GaugeLinks u;
  gauge(u, s);
  const Tamrik::FennWilsonDslash D(state(u, s));
  LatticeFermion chi, psi;
  randomField(chi, 31);
  randomField(psi, 32);
  GaugeLinks f0, f1, both;
  D.deriv(f0, chi, psi, PLUS, 0);
  D.deriv(f1, chi, psi, PLUS, 1);
  D.deriv(both, chi, psi, PLUS);
  double stray = 0, sumDiff = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const bool even = i <= rb[0].end();
      const Mat3 a = get(f0[mu].elem(i)), b = get(f1[mu].elem(i)), t = get(both[mu].elem(i));
      for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) {
          stray = std::fmax(stray, std::abs(even ? b.e[r][q] : a.e[r][q]));
          sumDiff = std::fmax(sumDiff, std::abs(a.e[r][q] + b.e[r][q] - t.e[r][q]));
        }
    }
  EXPECT_EQ(maxOverNodes(stray), 0.0);
  EXPECT_EQ(maxOverNodes(sumDiff), 0.0);
}

// A source on one site y reaches exactly its eight neighbours (counted
// periodically across node and lattice boundaries), and nothing on y's own
// checkerboard. y sits on the corner of the lattice, on a face of every
// node grid.
TEST_F(WilsonOperators, PointSourceReachesItsEightNeighbours) {
  Config s;
  s.gaugeSeed = 44;
  GaugeLinks u;
  gauge(u, s);
  const Tamrik::FennWilsonDslash D(state(u, s));
  const Coord y{0, 0, 0, 0};
  LatticeFermion psi;
  setField(psi, [&](const Coord& x) { return x == y ? spinorAt(3, x) : Spinor{}; });
  for (PlusMinus isign : {PLUS, MINUS}) {
    LatticeFermion chi = zero;
    D(chi, psi, isign);
    int wrong = 0;
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      bool neighbour = false;
      for (int mu = 0; mu < 4; ++mu)
        neighbour = neighbour || step(x, mu, +1) == y || step(x, mu, -1) == y;
      double n = 0;
      for (const auto& sp : get(chi.elem(i)))
        for (const C& z : sp)
          n += std::norm(z);
      wrong += neighbour == (n > 0) ? 0 : 1;
    }
    EXPECT_TRUE(allNodes(wrong == 0));
  }
}

// Counts are per site of the operator's subset (a solver multiplies by the
// sites), so they do not grow with the lattice.
TEST(WilsonFlops, CountsArePerSite) {
  for (std::initializer_list<int> lat :
       {std::initializer_list<int>{4, 4, 4, 4}, std::initializer_list<int>{4, 4, 4, 8}}) {
    useLattice(lat);
    Config s;
    s.mass = 0.1;
    const Operators ops(s);
    const Tamrik::UnprecWilsonLinOp& U = ops.U;
    const Tamrik::EvenOddPrecWilsonLinOp& E = ops.E;
    const Tamrik::FennWilsonDslash D(ops.fs);
    EXPECT_EQ(D.nFlops(), 1320u);
    EXPECT_EQ(U.nFlops(), 1320u + 48u);
    EXPECT_EQ(E.nFlops(), 2 * 1320u + 72u);
    EXPECT_EQ(E.evenOddNFlops(), 1320u + 24u);
    EXPECT_EQ(E.oddEvenNFlops(), 1320u + 24u);
    EXPECT_EQ(E.evenEvenNFlops() + E.oddOddNFlops() + E.evenEvenInvNFlops(), 3 * 24u);
  }
}

} // namespace
