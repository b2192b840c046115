// The axial gauge and the relaxation gauge fixing against what their
// definitions imply: the axial transformation built in the test from the
// links along each line, the functional recomputed from the fixed links, the
// gauge condition (the lattice divergence of the links' anti-hermitian part)
// checked site by site, and the gauge-invariant observables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console_capture.h"
#include "fenn/map.h"
#include "gauge_condition.h"
#include "meas/gfix/axgauge.h"
#include "meas/gfix/coulgauge.h"
#include "meas/glue/mesplq.h"
#include "meas/glue/polylp.h"
#include "physics_fixture.h"

using namespace physics_test;
using gfix_test::captureConsole;
using gfix_test::divergence;
using gfix_test::functionalOf;
using gfix_test::iterations;
using gfix_test::trace;

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

double word(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

double distance(const Mat3& a, const Mat3& b) {
  double d = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      d = std::fmax(d, std::abs(a.e[r][c] - b.e[r][c]));
  return d;
}

// The six plane plaquettes and the four Polyakov loops.
struct Invariants {
  double plane[4][4];
  C poly[4];
};
Invariants invariantsOf(const Gauge& u) {
  Invariants v{};
  Fenn::multi2d<Fenn::Real> p;
  Fenn::Real link;
  Tamrik::MesPlq(u, p, link);
  for (int mu = 0; mu < 4; ++mu)
    for (int nu = 0; nu < 4; ++nu)
      if (mu != nu)
        v.plane[mu][nu] = word(p[mu][nu]);
  Fenn::multi1d<Fenn::Complex> l;
  Tamrik::polylp(u, l);
  for (int mu = 0; mu < 4; ++mu) {
    const auto& z = l[mu].elem().elem().elem();
    v.poly[mu] = C(z.real(), z.imag());
  }
  return v;
}
double invariantsDiffer(const Invariants& a, const Invariants& b) {
  double d = 0;
  for (int mu = 0; mu < 4; ++mu) {
    for (int nu = 0; nu < 4; ++nu)
      if (mu != nu)
        d = std::fmax(d, std::fabs(a.plane[mu][nu] - b.plane[mu][nu]));
    d = std::fmax(d, std::abs(a.poly[mu] - b.poly[mu]));
  }
  return d;
}

Gauge unitField() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

Fenn::Real real(double x) {
  Fenn::Real r;
  r = x;
  return r;
}

// ---- axial gauge ------------------------------------------------------------

class AxialGauge : public ::testing::TestWithParam<int> {
protected:
  static void SetUpTestSuite() { useLattice({4, 4, 4, 4}); }
};

TEST_P(AxialGauge, IsTheTransformByTheRunningLineProduct) {
  const int jd = GetParam();
  const int L = Fenn::Layout::lattSize()[jd];
  constexpr std::uint64_t seed = 41;
  Gauge u, w;
  randomGauge(u, seed);
  w = u;
  Tamrik::axGauge(w, jd);

  // v(x) = U(x0) U(x0 + 1) ... U(x - 1) along jd, x0 on slice 0.
  auto vAt = [&](Coord x) {
    const int t = x[jd];
    x[jd] = 0;
    Mat3 v = Mat3::unit();
    for (int s = 0; s < t; ++s, x = step(x, jd, +1))
      v = v * linkAt(seed, x, jd);
    return v;
  };
  double other = 0, axial = 0, line = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    const Mat3 vx = vAt(x);
    for (int mu = 0; mu < 4; ++mu) {
      const Mat3 want = vx * linkAt(seed, x, mu) * vAt(step(x, mu, +1)).dag();
      if (mu != jd) {
        other = std::fmax(other, distance(get(w[mu].elem(i)), want));
      } else if (x[jd] < L - 1) {
        axial = std::fmax(axial, distance(want, Mat3::unit()));
      } else {
        // On the last slice the transformed link is the whole line W, which
        // the stored axial link holds on every slice.
        axial = std::fmax(axial, distance(want, get(w[jd].elem(i))));
      }
    }
    Coord x0 = x;
    x0[jd] = 0;
    const Mat3 W = vAt(step(x0, jd, -1)) * linkAt(seed, step(x0, jd, -1), jd);
    line = std::fmax(line, distance(get(w[jd].elem(i)), W));
  }
  EXPECT_LT(maxOverNodes(other), 1e-12);
  EXPECT_LT(maxOverNodes(axial), 1e-12);
  EXPECT_LT(maxOverNodes(line), 1e-12);

  // With the implied unit links restored the field is a gauge transform of
  // the input: every plaquette and Polyakov loop agrees.
  Gauge explicit_axial = w;
  const Fenn::LatticeInteger t = Fenn::Layout::latticeCoordinate(jd);
  Fenn::LatticeColorMatrix one;
  one = 1.0;
  Fenn::LatticeBoolean inner;
  inner = t < L - 1;
  Fenn::copymask(explicit_axial[jd], inner, one);
  EXPECT_LT(invariantsDiffer(invariantsOf(explicit_axial), invariantsOf(u)), 1e-12);
  EXPECT_LT(invariantsOf(u).plane[jd][(jd + 1) % 4], 0.5);

  // The mean trace of the stored axial links is the Polyakov loop.
  double re = 0, im = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const C z = trace(get(w[jd].elem(i)));
    re += z.real();
    im += z.imag();
  }
  const double n = 3.0 * static_cast<double>(Fenn::Layout::vol());
  EXPECT_LT(std::abs(C(sumOverNodes(re), sumOverNodes(im)) / n - invariantsOf(u).poly[jd]), 1e-13);
}

INSTANTIATE_TEST_SUITE_P(Directions, AxialGauge, ::testing::Values(0, 2, 3));

TEST(AxialGaugeUnit, LeavesTheUnitFieldAlone) {
  useLattice({4, 4, 4, 4});
  Gauge u = unitField();
  Tamrik::axGauge(u, 3);
  Fenn::LatticeColorMatrix one;
  one = 1.0;
  for (int mu = 0; mu < 4; ++mu)
    EXPECT_LT(maxOverNodes(fill_test::maxDiff(u[mu], one)), 1e-15);
}

// ---- relaxation -------------------------------------------------------------

struct Fixing {
  Gauge u;
  Fenn::LatticeColorMatrix g;
  int n_gf = -1;
  bool converged = false;
  std::vector<gfix_test::Iteration> lines;
  std::string console;
};

Fixing fix(const Gauge& u, int j_decay, double accu, int max, bool ordo = false,
           double orpara = 1.0) {
  Fixing f;
  f.u = u;
  f.console = captureConsole([&] {
    f.converged = Tamrik::coulGauge(f.u, f.g, f.n_gf, j_decay, real(accu), max, ordo, real(orpara));
  });
  f.lines = iterations(f.console);
  return f;
}

struct GaugeCase {
  int j_decay; // 3: Coulomb without time; 1: Coulomb with time; -1, 4: Landau
  bool ordo;
  double orpara;
};
void PrintTo(const GaugeCase& c, std::ostream* os) {
  *os << "j_decay " << c.j_decay << (c.ordo ? " over-relaxed " : " plain ") << c.orpara;
}

class Relaxation : public ::testing::TestWithParam<GaugeCase> {
protected:
  static void SetUpTestSuite() { useLattice({4, 4, 4, 4}); }
};

TEST_P(Relaxation, RaisesTheFunctionalToAStationaryPoint) {
  const GaugeCase& c = GetParam();
  constexpr double accu = 1e-11;
  Gauge u;
  randomGauge(u, 7, 0.5);
  const Fixing f = fix(u, c.j_decay, accu, 2000, c.ordo, c.orpara);

  EXPECT_TRUE(f.converged);
  EXPECT_GT(f.n_gf, 1);
  EXPECT_LT(f.n_gf, 2000);
  bool ok = true;
  double last = 0;
  if (Fenn::Layout::primaryNode()) {
    ok = static_cast<int>(f.lines.size()) == f.n_gf;
    for (std::size_t k = 0; ok && k < f.lines.size(); ++k) {
      const auto& it = f.lines[k];
      ok = it.iter == static_cast<int>(k + 1) &&
           (k == 0 || it.old_value == f.lines[k - 1].new_value);
      // Plain relaxation never lowers the functional (printed to 15 digits).
      if (!c.ordo)
        ok = ok && it.new_value >= it.old_value * (1 - 1e-14);
      if (c.j_decay == 3)
        ok = ok && it.tgf_t == 0;
    }
    if (ok) {
      const auto& end = f.lines.back();
      last = end.new_value;
      ok = std::fabs((end.new_value - end.old_value) / end.new_value) <= accu * (1 + 1e-6) + 1e-14;
    }
  }
  EXPECT_TRUE(allNodes(ok)) << f.console;

  // The printed value is the functional of the fixed links.
  const double F = functionalOf(f.u, c.j_decay);
  EXPECT_TRUE(allNodes(!Fenn::Layout::primaryNode() || std::fabs(last - F) < 1e-13))
      << last << " " << F;
  EXPECT_GT(F, functionalOf(u, c.j_decay) + 0.05);

  // The gauge condition holds site by site; it failed badly before.
  const double before = divergence(u, c.j_decay);
  const double after = divergence(f.u, c.j_decay);
  EXPECT_GT(before, 0.3);
  EXPECT_LT(after, 1e-3 * before) << after;

  // A gauge transform: the invariants agree, and u is g U g(x + mu)^dag.
  EXPECT_LT(invariantsDiffer(invariantsOf(f.u), invariantsOf(u)), 1e-12);
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu) {
    Fenn::LatticeColorMatrix gfwd = Fenn::shift(f.g, +1, mu);
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      worst =
          std::fmax(worst, distance(get(f.u[mu].elem(i)), get(f.g.elem(i)) * get(u[mu].elem(i)) *
                                                              get(gfwd.elem(i)).dag()));
  }
  EXPECT_LT(maxOverNodes(worst), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Gauges, Relaxation,
                         ::testing::Values(GaugeCase{3, false, 1.0}, GaugeCase{1, false, 1.0},
                                           GaugeCase{-1, false, 1.0}, GaugeCase{4, true, 1.7},
                                           GaugeCase{3, true, 1.5}));

TEST(RelaxationEdges, TheUnitFieldNeedsOneIterationInEveryCase) {
  useLattice({4, 4, 4, 4});
  for (int jd : {3, 0, -1}) {
    const Fixing f = fix(unitField(), jd, 1e-8, 50);
    EXPECT_TRUE(f.converged) << jd;
    EXPECT_EQ(f.n_gf, 1) << jd;
    Fenn::LatticeColorMatrix one;
    one = 1.0;
    EXPECT_EQ(maxOverNodes(fill_test::maxDiff(f.g, one)), 0.0);
    for (int mu = 0; mu < 4; ++mu)
      EXPECT_EQ(maxOverNodes(fill_test::maxDiff(f.u[mu], one)), 0.0);
    EXPECT_TRUE(
        allNodes(!Fenn::Layout::primaryNode() ||
                 (f.lines.size() == 1 && f.lines[0].old_value == 1 && f.lines[0].new_value == 1)))
        << f.console;
  }
}

TEST(RelaxationEdges, NoIterationsLeaveTheFieldAndAreNotConvergence) {
  useLattice({4, 4, 4, 4});
  Gauge u;
  randomGauge(u, 7, 0.5);
  const Fixing none = fix(u, 3, 1e-8, 0);
  EXPECT_EQ(none.n_gf, 0);
  EXPECT_FALSE(none.converged);
  for (int mu = 0; mu < 4; ++mu)
    EXPECT_TRUE(allNodes(fill_test::sameBits(none.u[mu], u[mu])));
  EXPECT_TRUE(allNodes(
      !Fenn::Layout::primaryNode() ||
      (none.lines.empty() && none.console.find("COULGAUGE: end: iter= 0") != std::string::npos)));

  // Stopped by GFMax before the accuracy: reported as not converged.
  const Fixing short_run = fix(u, 3, 1e-14, 3);
  EXPECT_EQ(short_run.n_gf, 3);
  EXPECT_FALSE(short_run.converged);
  EXPECT_TRUE(
      allNodes(!Fenn::Layout::primaryNode() ||
               short_run.console.find("COULGAUGE: not converged: iter= 3") != std::string::npos))
      << short_run.console;
}

TEST(RelaxationEdges, OverRelaxationByOneIsPlainRelaxation) {
  useLattice({4, 4, 4, 4});
  Gauge u;
  randomGauge(u, 9, 0.5);
  const Fixing plain = fix(u, -1, 1e-14, 4, false);
  const Fixing unit = fix(u, -1, 1e-14, 4, true, 1.0);
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    worst = std::fmax(worst, relDiff(plain.u[mu], unit.u[mu]));
  EXPECT_LT(worst, 1e-12);
}

// Every link a cyclic permutation matrix: each SU(2) block of every local
// sum vanishes, so nothing rotates and the functional stays exactly 0. The
// relative change would divide by zero; the fixing ends as stationary.
TEST(RelaxationEdges, AVanishingFunctionalEndsWithoutDividingByIt) {
  useLattice({4, 4, 4, 4});
  Mat3 p;
  p.e[1][0] = p.e[2][1] = p.e[0][2] = 1;
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      put(u[mu].elem(i), p);
  ASSERT_EQ(functionalOf(u, 3), 0.0);
  const Fixing f = fix(u, 3, 1e-8, 20);
  EXPECT_EQ(f.n_gf, 1);
  EXPECT_TRUE(f.converged);
  EXPECT_EQ(divergence(f.u, 3), 0.0);
}

TEST(RelaxationEdges, ANonFiniteFunctionalIsAnError) {
  useLattice({4, 4, 4, 4});
  Gauge u;
  randomGauge(u, 7, 0.5);
  if (Fenn::Layout::primaryNode())
    u[1].elem(0).elem().elem(0, 0).real() = std::numeric_limits<double>::quiet_NaN();
  std::string what;
  try {
    fix(u, 3, 1e-8, 10);
  } catch (const std::string& e) {
    what = e;
  }
  EXPECT_EQ(what.rfind("coulGauge: the gauge-fixing functional is not a finite number", 0), 0u)
      << what;
}

} // namespace
