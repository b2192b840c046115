// Propagators of the Wilson actions through the CG_INVERTER solvers: every
// column's true residual recomputed with an independent Wilson matrix and
// compared with the recorded one, the even-odd and unpreconditioned
// propagators against each other, the iteration counts against the total,
// UPPER and LOWER against FULL on a spin-projected source, and the free
// propagator against its momentum-space form.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <sstream>
#include <vector>

#include "actions/ferm/qprop/quarkprop4.h"
#include "cg_testing.h"
#include "dwf_free_oracle.h"
#include "fenn/xml_scalars.h"

using namespace cg_test;
using Fenn::LatticePropagator;

namespace {

struct On4448 {
  On4448() { useLattice({4, 4, 4, 8}); }
};

// Column (c, s) of a propagator: spin i, colour j of the fermion is the
// element with sink (i, j) and source (s, c). Local.
LatticeFermion column(const LatticePropagator& p, int c, int s) {
  LatticeFermion f;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 3; ++b)
        f.elem(i).elem(a).elem(b) = p.elem(i).elem(a, s).elem(b, c);
  return f;
}
void setColumn(LatticePropagator& p, const LatticeFermion& f, int c, int s) {
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 3; ++b)
        p.elem(i).elem(a, s).elem(b, c) = f.elem(i).elem(a).elem(b);
}

struct Record {
  int c, s, n;
  double resid;
};

std::vector<Record> records(const Fenn::XMLBufferWriter& out) {
  std::istringstream is(out.printCurrentContext());
  Fenn::XMLReader xml(is);
  std::vector<Record> r;
  const int n = xml.count("/out/QuarkProp4/Qprop");
  for (int k = 1; k <= n; ++k) {
    Fenn::XMLReader q(xml, "/out/QuarkProp4/Qprop[" + std::to_string(k) + "]");
    Record rec{};
    Fenn::read(q, "color_source", rec.c);
    Fenn::read(q, "spin_source", rec.s);
    Fenn::read(q, "n_count", rec.n);
    Fenn::Real res;
    Fenn::read(q, "resid", res);
    rec.resid = value(res);
    r.push_back(rec);
  }
  return r;
}

struct Solved {
  LatticePropagator sol;
  std::vector<Record> recs;
  int ncg = 0;
};

Solved solve(const std::string& key, double mass, const GaugeLinks& u, const LatticePropagator& src,
             Tamrik::QuarkSpinType t, double rsd) {
  Handle<Tamrik::WilsonTypeFermActW> act = wilsonAction(key, mass);
  Tamrik::WilsonTypeFermActW::State state(act->createState(u));
  Solved s;
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  act->quarkProp(s.sol, out, src, state, cgGroup("CG_INVERTER", rsd, 3000), t, s.ncg);
  Fenn::pop(out);
  s.recs = records(out);
  return s;
}

class CGPropagator : public ::testing::Test, private On4448 {
protected:
  void SetUp() override { randomGauge(u, 401); }
  GaugeLinks u;
  const double mass = 0.2;
};

TEST_F(CGPropagator, EveryColumnMeetsItsTargetAndTheRecordedResidual) {
  const double rsd = 1e-12;
  LatticePropagator src;
  randomField(src, 402);
  const wilson_oracle::Config cfg = oracleConfig(401, mass);
  std::array<Solved, 2> both;
  const std::array<std::string, 2> keys{"WILSON", "UNPRECONDITIONED_WILSON"};
  for (int a = 0; a < 2; ++a) {
    both[a] = solve(keys[a], mass, u, src, Tamrik::FULL, rsd);
    const Solved& s = both[a];
    ASSERT_EQ(s.recs.size(), 12u);
    int total = 0;
    for (int k = 0; k < 12; ++k) {
      const Record& r = s.recs[k];
      EXPECT_EQ(r.c, k / 4);
      EXPECT_EQ(r.s, k % 4);
      total += r.n;
      const LatticeFermion chi = column(src, r.c, r.s), psi = column(s.sol, r.c, r.s);
      const double rel = oracleResidual(cfg, psi, chi) / std::sqrt(value(Fenn::norm2(chi)));
      EXPECT_LE(rel, 10 * rsd) << keys[a] << " column " << k;
      EXPECT_NEAR(r.resid, rel, 1e-2 * rel) << keys[a] << " column " << k;
    }
    EXPECT_EQ(total, s.ncg);
  }
  EXPECT_LT(relDiff(both[0].sol, both[1].sol), 1e-8);
  EXPECT_LT(both[0].ncg, both[1].ncg);
}

// The even-odd propagator solver starts from the odd sites of the guess
// only: guesses that differ on the even sites give the same bits.
TEST_F(CGPropagator, EvenOddSolveIgnoresTheEvenSitesOfTheGuess) {
  Handle<Tamrik::WilsonTypeFermActW> act = wilsonAction("WILSON", mass);
  Tamrik::WilsonTypeFermActW::State state(act->createState(u));
  Handle<Tamrik::SystemSolver<LatticeFermion>> q(
      act->qprop(state, cgGroup("CG_INVERTER", 1e-10, 1000)));
  EXPECT_EQ(&q->subset(), &Fenn::all);
  LatticeFermion chi, a, b, other;
  randomField(chi, 405);
  randomField(a, 406);
  randomField(other, 407);
  b = a;
  b[Fenn::rb[0]] = other;
  const Tamrik::SystemSolverResults_t ra = (*q)(a, chi), rb = (*q)(b, chi);
  EXPECT_TRUE(ra.converged);
  EXPECT_EQ(ra.n_count, rb.n_count);
  EXPECT_TRUE(allNodes(fill_test::sameBits(a, b)));
}

// Sources whose spin columns obey the relation of the spin type: the six
// solves and the filled columns give what twelve solves give.
TEST_F(CGPropagator, UpperAndLowerMatchFullOnProjectedSources) {
  for (const Tamrik::QuarkSpinType t : {Tamrik::UPPER, Tamrik::LOWER}) {
    LatticePropagator src;
    randomField(src, 403);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 2; ++k) {
        if (t == Tamrik::UPPER) {
          LatticeFermion f = column(src, c, k);
          f = -f;
          setColumn(src, f, c, k + 2);
        } else {
          setColumn(src, column(src, c, k + 2), c, k);
        }
      }
    const Solved part = solve("WILSON", mass, u, src, t, 1e-12);
    const Solved full = solve("WILSON", mass, u, src, Tamrik::FULL, 1e-12);
    ASSERT_EQ(part.recs.size(), 6u);
    int total = 0;
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(part.recs[k].c, k / 2);
      EXPECT_EQ(part.recs[k].s, (t == Tamrik::UPPER ? 0 : 2) + k % 2);
      total += part.recs[k].n;
    }
    EXPECT_EQ(total, part.ncg);
    EXPECT_LT(relDiff(part.sol, full.sol), 1e-8);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 2; ++k) {
        LatticeFermion solved = column(part.sol, c, t == Tamrik::UPPER ? k : k + 2);
        const LatticeFermion filled = column(part.sol, c, t == Tamrik::UPPER ? k + 2 : k);
        if (t == Tamrik::UPPER)
          solved = -solved;
        EXPECT_TRUE(allNodes(fill_test::sameBits(filled, solved)));
      }
  }
}

// ---- the free propagator in momentum space -------------------------------------

using dwf_free::Mat4;

Mat4 inverse(Mat4 a) {
  Mat4 b{};
  for (int i = 0; i < 4; ++i)
    b[i][i] = 1;
  for (int col = 0; col < 4; ++col) {
    int piv = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::abs(a[r][col]) > std::abs(a[piv][col]))
        piv = r;
    std::swap(a[col], a[piv]);
    std::swap(b[col], b[piv]);
    const C d = a[col][col];
    for (int k = 0; k < 4; ++k) {
      a[col][k] /= d;
      b[col][k] /= d;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == col)
        continue;
      const C f = a[r][col];
      for (int k = 0; k < 4; ++k) {
        a[r][k] -= f * a[col][k];
        b[r][k] -= f * b[col][k];
      }
    }
  }
  return b;
}

// S(x) = 1/V sum_p e^{ipx} [m + sum(1 - cos p) + i sum gamma sin p]^-1 with
// antiperiodic time momenta (2n + 1) pi / L_t, at the local sites.
std::vector<Mat4> freePropagator(double m) {
  return dwf_free::position(
      [&](const dwf_free::Momentum& p) { return std::vector<Mat4>{inverse(dwf_free::wilsonAt(p, m + 4))}; })[0];
}

using dwf_free::freeDifference;
using dwf_free::pointSource;

GaugeLinks unitLinks() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

TEST(FreePropagator, EqualsTheMomentumSpaceInverse) {
  On4448 lattice;
  const std::vector<Mat4> S = freePropagator(0.1);
  const LatticePropagator src = pointSource();
  for (const std::string key : {"WILSON", "UNPRECONDITIONED_WILSON"}) {
    const Solved s = solve(key, 0.1, unitLinks(), src, Tamrik::FULL, 1e-12);
    EXPECT_LT(freeDifference(s.sol, S), 1e-9) << key;
  }
}

// The same propagator on any node grid: the solve to the limit of double
// precision agrees with the oracle, which depends on no grid, to 1e-12.
TEST(FreePropagator, SameOnEveryNodeGrid) {
  On4448 lattice;
  const std::vector<Mat4> S = freePropagator(0.5);
  const Solved s = solve("WILSON", 0.5, unitLinks(), pointSource(), Tamrik::FULL, 1e-15);
  EXPECT_LT(freeDifference(s.sol, S), 1e-12);
}

// ---- the same propagator on every node grid, in a random field -------------

using wilson_oracle::Spinor;
using Field = std::vector<Spinor>;

Coord coordOfIndex(long long g) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Coord x{};
  for (int d = 0; d < 4; ++d) {
    x[d] = static_cast<int>(g % L[d]);
    g /= L[d];
  }
  return x;
}

Field applyAll(const wilson_oracle::Config& cfg, const Field& f, int sign) {
  Field out(f.size());
  auto at = [&](const Coord& x) { return f[indexOf(x)]; };
  for (std::size_t g = 0; g < f.size(); ++g)
    out[g] = wilson_oracle::applyM(cfg, at, coordOfIndex(g), sign);
  return out;
}

double dot(const Field& a, const Field& b) {
  double s = 0;
  for (std::size_t g = 0; g < a.size(); ++g)
    for (int sp = 0; sp < 4; ++sp)
      for (int c = 0; c < 3; ++c)
        s += std::real(std::conj(a[g][sp][c]) * b[g][sp][c]);
  return s;
}

void axpy(Field& y, double a, const Field& x) {
  for (std::size_t g = 0; g < y.size(); ++g)
    for (int sp = 0; sp < 4; ++sp)
      for (int c = 0; c < 3; ++c)
        y[g][sp][c] += a * x[g][sp][c];
}

// M psi = chi by conjugate gradients on the normal equations, with the
// oracle's matrix on the whole lattice held by every node: nothing here
// depends on the node grid, so every grid gets the same bits.
Field oracleSolve(const wilson_oracle::Config& cfg, const Field& chi) {
  Field psi(chi.size()), r = applyAll(cfg, chi, -1), p = r;
  const double target = 1e-30 * dot(r, r);
  double rr = dot(r, r);
  for (int k = 0; k < 2000 && rr > target; ++k) {
    const Field mp = applyAll(cfg, p, +1);
    const double a = rr / dot(mp, mp);
    axpy(psi, a, p);
    axpy(r, -a, applyAll(cfg, mp, -1));
    const double rr1 = dot(r, r);
    for (std::size_t g = 0; g < p.size(); ++g)
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          p[g][sp][c] = r[g][sp][c] + (rr1 / rr) * p[g][sp][c];
    rr = rr1;
  }
  return psi;
}

TEST_F(CGPropagator, SameOnEveryNodeGridInARandomField) {
  const double m = 0.5;
  LatticePropagator src;
  randomField(src, 404);
  const Solved s = solve("WILSON", m, u, src, Tamrik::FULL, 1e-15);
  const wilson_oracle::Config cfg = oracleConfig(401, m);
  for (const std::array<int, 2> cs : {std::array<int, 2>{0, 0}, std::array<int, 2>{2, 3}}) {
    const Field want = oracleSolve(cfg, gather(column(src, cs[0], cs[1])));
    const LatticeFermion got = column(s.sol, cs[0], cs[1]);
    EXPECT_LT(wilson_oracle::relDiffTo(got, [&](int i) { return want[indexOf(coordOf(i))]; }),
              1e-12);
  }
}

} // namespace
