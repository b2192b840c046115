// The Schroedinger-functional correlators of the Wilson action through the
// CG solver: on the unit field against the test's own dense solve of the
// zero-momentum problem between the two walls (where the two walls mirror
// each other), gauge invariance under a transform that is the identity on
// the boundary slices, and the iteration count against the solves made.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "cg_testing.h"
#include "fenn/xml_scalars.h"
#include "meas/schrfun/sfpcac_w.h"
#include "util/ft/sftmom.h"

using namespace cg_test;

namespace {

using C = std::complex<double>;
using M4 = std::array<std::array<C, 4>, 4>;
using Slices = std::vector<double>;

// With 8 slices the interior is 1..6, so x0 = 5 and y0 = 2 both have their neighbouring slices (6,
// 4 and 3, 1) off the walls.
constexpr int Lt = 8;
constexpr double mass = 0.3;

// Schroedinger-functional trivial boundary, theta = 0, time direction 3.
std::string sfBC() {
  // The decay_dir of 3 is the direction that SftMom gets in run() and along which the dense
  // problem is laid out; the three have to agree.
  return "<FermionBC><FermBC>SCHROEDINGER_TRIVIAL_FERMBC</FermBC><SchrPhiMult>1</SchrPhiMult>"
         "<decay_dir>3</decay_dir><loop_extent>1</loop_extent><theta>0 0 0</theta></FermionBC>";
}

// Builds the action through the factory from XML, so registerAll() has to come first: the lookup
// by name finds only what is already registered.
Handle<Tamrik::WilsonTypeFermActW> sfAction() {
  Tamrik::WilsonTypeFermActsEnv::registerAll();
  std::ostringstream g;
  // Seventeen digits carry a double through text unchanged, so the action gets exactly the mass
  // that Dense puts on its diagonal.
  g.precision(17);
  g << "<FermionAction><FermAct>UNPRECONDITIONED_WILSON</FermAct><Mass>" << mass << "</Mass>" << sfBC()
    << "</FermionAction>";
  std::istringstream is(g.str());
  Fenn::XMLReader xml(is);
  return Handle<Tamrik::WilsonTypeFermActW>(
      Tamrik::TheWilsonTypeFermActFactory::Instance().createObject("UNPRECONDITIONED_WILSON", xml, "/FermionAction"));
}

// Forwards to a solver and keeps every result.
class Counting : public Tamrik::SystemSolver<LatticeFermion> {
public:
  explicit Counting(Handle<Tamrik::SystemSolver<LatticeFermion>> s) : inner(s) {}
  Tamrik::SystemSolverResults_t operator()(LatticeFermion& psi, const LatticeFermion& chi) const override {
    const Tamrik::SystemSolverResults_t r = (*inner)(psi, chi);
    log.push_back(r);
    return r;
  }
  const Fenn::OrderedSubset& subset() const override { return inner->subset(); }
  // Mutable because the solver interface makes operator() const, while each solve still has to be
  // appended here.
  mutable std::vector<Tamrik::SystemSolverResults_t> log;

private:
  Handle<Tamrik::SystemSolver<LatticeFermion>> inner;
};

// Index 0 of pseudo and axial is direction -1 and index 1 is direction 1, for both the parsed and
// the expected results.
struct Result {
  Slices pseudo[2], axial[2], vector_corr;
  double f[7] = {};  // f_1, f_AA, f_AP_PA, f_PP, fd_AA, fd_AP_PA, fd_PP
  double zv_f1 = 0;
  int ncg = 0;
  bool zv = false, za = false;
  std::vector<Tamrik::SystemSolverResults_t> solves;
};

Slices slices(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::multi1d<Fenn::Real> v;
  Fenn::read(xml, path, v);
  Slices r;
  for (int t = 0; t < v.size(); ++t) r.push_back(value(v[t]));
  return r;
}

double scalar(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::Real v;
  Fenn::read(xml, path, v);
  return value(v);
}

// Runs SFpcac once on the links u, then parses the XML it wrote back into a Result, so the tests
// also cover the element names and the layout of the output.
Result run(const GaugeLinks& u, bool zv, bool za, int x0, int y0) {
  Handle<Tamrik::WilsonTypeFermActW> act = sfAction();
  Tamrik::WilsonTypeFermActW::State state(act->createState(u));
  // The raw pointer is kept only to read the log after the run. The handle made from it owns the
  // object and lives to the end of this function, so counting stays valid and must not be deleted
  // here.
  Counting* counting = new Counting(Handle<Tamrik::SystemSolver<LatticeFermion>>(
      act->qprop(state, cgGroup("CG_INVERTER", 1e-13, 2000))));
  Handle<Tamrik::SystemSolver<LatticeFermion>> solver(counting);
  const Tamrik::SftMom phases(0, true, 3);
  Fenn::XMLBufferWriter out;
  push(out, "out");
  Tamrik::SFpcac(solver, state, phases, zv, za, x0, y0, out, "sfpcac");
  pop(out);

  std::istringstream is(out.printCurrentContext());
  Fenn::XMLReader xml(is);
  Result r;
  const std::string top = "/out/sfpcac/";
  // XPath positions start at 1, so k = 0 reads elem[1], which has to be direction -1, and k = 1
  // reads elem[2], direction 1.
  for (int k = 0; k < 2; ++k) {
    const std::string e = top + "PCAC_measurements/elem[" + std::to_string(k + 1) + "]/";
    int d = 0;
    Fenn::read(xml, e + "direction", d);
    EXPECT_EQ(d, k == 0 ? -1 : 1);
    r.pseudo[k] = slices(xml, e + "pseudo_prop");
    r.axial[k] = slices(xml, e + "axial_prop");
  }
  // Records whether each optional group was written, and the reads below depend on it, so a run
  // without the groups still parses.
  r.zv = xml.count(top + "ZV_measurements") == 1;
  r.za = xml.count(top + "ZA_measurements") == 1;
  if (r.zv) {
    r.zv_f1 = scalar(xml, top + "ZV_measurements/f_1");
    r.vector_corr = slices(xml, top + "ZV_measurements/vector_corr");
  }
  if (r.za) {
    // The order of the keys is the index order of Result::f, which expected() fills by the same
    // numbers.
    const char* keys[7] = {"f_1", "f_AA", "f_AP_PA", "f_PP", "fd_AA", "fd_AP_PA", "fd_PP"};
    for (int i = 0; i < 7; ++i) r.f[i] = scalar(xml, top + "ZA_measurements/" + keys[i]);
  }
  Fenn::read(xml, top + "Relaxation_Iterations/ncg_had", r.ncg);
  r.solves = counting->log;
  return r;
}

// ---- the dense zero-momentum problem --------------------------------------
// On the unit field a wall source stays constant over each slice, and every
// spatial hopping pair then adds (1 - g_k) + (1 + g_k) = 2: the Wilson matrix
// acts on slice values as (1 + m) psi(t) - 1/2 [(1 - g_4) psi(t + 1) +
// (1 + g_4) psi(t - 1)], with psi = 0 on the boundary slices 0 and Lt - 1.
// Colour is a spectator (a factor 3 in every trace). Slice sums times the
// normalisation L_t / V are then the slice values themselves.

M4 zeroM() { return M4{}; }
M4 unitM() {
  M4 m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}
M4 mul(const M4& a, const M4& b) {
  M4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}
M4 dag(const M4& a) {
  M4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = std::conj(a[j][i]);
  return r;
}
// Forms x a + y b with real weights. Calls with y = 0 use it as a plain scaling, for example
// lin(-1, a, 0, one) for -a.
M4 lin(double x, const M4& a, double y, const M4& b) {
  M4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = x * a[i][j] + y * b[i][j];
  return r;
}
double retr(const M4& a) { return (a[0][0] + a[1][1] + a[2][2] + a[3][3]).real(); }
// The sum of |z|^2 over all entries equals tr(a^dagger a), which is why it can stand for a
// pseudoscalar trace below.
double norm2(const M4& a) {
  double s = 0;
  for (const auto& row : a)
    for (const C& z : row) s += std::norm(z);
  return s;
}

// The chiral basis: g_4 couples upper and lower halves, g_5 = diag(1,1,-1,-1);
// g_1 g_2 g_3 = g_5 g_4 since g_4^2 = 1.
M4 gamma4() {
  M4 g{};
  g[0][2] = g[1][3] = g[2][0] = g[3][1] = 1;
  return g;
}
M4 gamma5() {
  M4 g{};
  g[0][0] = g[1][1] = 1;
  g[2][2] = g[3][3] = -1;
  return g;
}

// The inverse of the slice matrix, found once by reducing [A | 1] to [1 | A^-1]. Leaving the
// boundary slices out of the system is what imposes psi = 0 there.
struct Dense {
  // blocks[t][t'] of the inverse, t, t' in 0..Lt-1 (zero on the boundary).
  std::vector<std::vector<M4>> G;

  Dense() {
    // Four spin components on each interior slice: 4 * 6 = 24 unknowns, and twice as many columns
    // to hold the identity beside the matrix.
    const int n = 4 * (Lt - 2);
    std::vector<std::vector<C>> a(n, std::vector<C>(2 * n, 0.0));
    const M4 g4 = gamma4(), one = unitM();
    const M4 fwd = lin(-0.5, one, 0.5, g4), bwd = lin(-0.5, one, -0.5, g4);
    for (int t = 1; t <= Lt - 2; ++t)
      for (int i = 0; i < 4; ++i) {
        // Slice t and spin i sit in row 4(t - 1) + i, so slice 1 has rows 0..3 and slice 6 rows
        // 20..23. By the same rule slice t + 1 starts at column 4t and slice t - 1 at 4(t - 2).
        const int r = 4 * (t - 1) + i;
        a[r][r] = 1 + mass;
        for (int j = 0; j < 4; ++j) {
          // Hops that would reach slice 0 or Lt - 1 are dropped; without the two tests the indices
          // would leave the matrix or run into the identity half.
          if (t + 1 <= Lt - 2) a[r][4 * t + j] += fwd[i][j];
          if (t - 1 >= 1) a[r][4 * (t - 2) + j] += bwd[i][j];
        }
        a[r][n + r] = 1;
      }
    // Gauss-Jordan with partial pivoting.
    for (int c = 0; c < n; ++c) {
      int p = c;
      for (int r = c + 1; r < n; ++r)
        if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
      std::swap(a[c], a[p]);
      // A copy, not a reference: the loop below divides a[c][c] itself, and a reference would turn
      // to 1 before the rest of the row was scaled. The factor f further down is copied for the
      // same reason.
      const C d = a[c][c];
      for (C& z : a[c]) z /= d;
      for (int r = 0; r < n; ++r) {
        if (r == c || a[r][c] == 0.0) continue;
        const C f = a[r][c];
        for (int k = 0; k < 2 * n; ++k) a[r][k] -= f * a[c][k];
      }
    }
    // Blocks with t or t' on a boundary slice keep this zero, so callers may index all of 0..Lt-1.
    G.assign(Lt, std::vector<M4>(Lt, zeroM()));
    for (int t = 1; t <= Lt - 2; ++t)
      for (int s = 1; s <= Lt - 2; ++s)
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) G[t][s][i][j] = a[4 * (t - 1) + i][n + 4 * (s - 1) + j];
  }

  // The solution of a source given slice by slice.
  std::vector<M4> solve(const std::vector<M4>& eta) const {
    std::vector<M4> r(Lt, zeroM());
    // The sum runs over every source slice, but a source on slice 0 or Lt - 1 adds nothing because
    // its blocks of G are zero.
    for (int t = 0; t < Lt; ++t)
      for (int s = 0; s < Lt; ++s) r[t] = lin(1, r[t], 1, mul(G[t][s], eta[s]));
    return r;
  }
};

// Everything SFpcac writes, from the dense solve.
Result expected(int x0, int y0) {
  const Dense D;
  const M4 g4 = gamma4(), g5 = gamma5(), one = unitM(), gA = mul(g5, g4);
  const M4 Pp = lin(0.5, one, 0.5, g4), Pm = lin(0.5, one, -0.5, g4);
  std::vector<M4> F(Lt), B(Lt);
  for (int t = 0; t < Lt; ++t) {
    // F is the solution from a source on the first interior slice projected with (1 + g_4)/2, B
    // the one from the last interior slice with (1 - g_4)/2. Their columns are the source spins.
    F[t] = mul(D.G[t][1], Pp);
    B[t] = mul(D.G[t][Lt - 2], Pm);
  }
  Result r;
  Slices gP(Lt), gA_(Lt), fP(Lt), fA(Lt);
  for (int t = 0; t < Lt; ++t) {
    fP[t] = 3 * norm2(F[t]);
    fA[t] = -3 * retr(mul(dag(F[t]), mul(g4, F[t])));
    gP[t] = 3 * norm2(B[t]);
    gA_[t] = -3 * retr(mul(dag(B[t]), mul(g4, B[t])));
  }
  for (int t = 0; t < Lt; ++t) {
    // Entry 1 holds slice 6, for example. Only the stored copies are reversed and flipped: gP and
    // gA_ stay in slice order because the factorised forms below index them by slice.
    r.pseudo[0].push_back(gP[Lt - 1 - t]);
    r.axial[0].push_back(-gA_[Lt - 1 - t]);
  }
  r.pseudo[1] = fP;
  r.axial[1] = fA;

  // The forward solution carried to the last interior slice and projected there, times 2. It links
  // the two walls, and f_1 is half its colour-weighted norm.
  const M4 m = lin(2, mul(Pp, F[Lt - 2]), 0, one);
  const double f_1 = 0.5 * 3 * norm2(m);
  std::vector<M4> Bp(Lt);
  // Bp is the backward solution joined to the wall-to-wall matrix, so a trace of its adjoint with
  // a forward solution closes the quark loop.
  for (int t = 0; t < Lt; ++t) Bp[t] = mul(B[t], mul(g5, m));
  for (int t = 0; t < Lt; ++t) r.vector_corr.push_back(3 * retr(mul(dag(Bp[t]), mul(gA, F[t]))));
  r.zv_f1 = f_1;

  Slices sAA(Lt, 0.0), sAP(Lt, 0.0), sPP(Lt, 0.0);
  // Each k is one insertion on F followed by a second solve: k = 0, 1 put the axial current at x0,
  // y0, and k = 2, 3 the pseudoscalar difference around x0, y0. Each stands for 12 spin and colour
  // solves in SFpcac, together the 48 extra ones.
  for (int k = 0; k < 4; ++k) {
    std::vector<M4> eta(Lt, zeroM());
    if (k < 2) {
      const int t = k == 0 ? x0 : y0;
      eta[t] = lin(-1, mul(gA, F[t]), 0, one);
    } else {
      const int t = k == 2 ? x0 : y0;
      // A difference of the slices either side of t without its factor 1/2. Each such difference
      // is paid for at the end: one gives the 0.5 of f_AP_PA, two give the 0.25 of f_PP.
      eta[t + 1] = mul(g5, F[t + 1]);
      eta[t - 1] = lin(-1, mul(g5, F[t - 1]), 0, one);
    }
    const std::vector<M4> R = D.solve(eta);
    auto P = [&](int t) { return 3 * retr(mul(dag(Bp[t]), R[t])); };
    auto A = [&](int t) { return 3 * retr(mul(dag(Bp[t]), mul(g4, R[t]))); };
    // An insertion at one point is read at the other. With x0 = 5 and y0 = 2, even k insert at 5
    // and read at 2 with sign +1, odd k insert at 2 and read at 5 with sign -1.
    const int a = k % 2 == 0 ? y0 : x0;   // the slice the insertion is read at
    const double sg = k % 2 == 0 ? 1 : -1;
    if (k < 2) {
      sAP[a + 1] -= sg * P(a + 1);
      sAP[a - 1] += sg * P(a - 1);
      sAA[a] += sg * A(a);
    } else {
      sAP[a] += sg * A(a);
      sPP[a + 1] -= sg * P(a + 1);
      sPP[a - 1] += sg * P(a - 1);
    }
  }
  const int X = x0, Y = y0;
  r.f[0] = f_1;
  r.f[1] = sAA[X] + sAA[Y];
  // sAP collects both mixed orders: pseudoscalar reads land on a + 1 and a - 1, axial reads on a
  // itself. For X = 5 and Y = 2 the slices 5, 2, 6, 4, 3 and 1 are all different, so no entry is
  // summed twice.
  r.f[2] = 0.5 * (sAP[X] + sAP[Y] + sAP[X + 1] + sAP[X - 1] + sAP[Y + 1] + sAP[Y - 1]);
  r.f[3] = 0.25 * (sPP[X + 1] + sPP[X - 1] + sPP[Y + 1] + sPP[Y - 1]);
  const Slices& gp = gP;
  const Slices& ga = gA_;
  // The factorised forms are antisymmetric under exchange of X and Y, so they vanish for X = Y.
  // The next two replace one and then both axial factors by half the difference of the
  // pseudoscalar on the neighbouring slices.
  r.f[4] = ga[Y] * fA[X] - ga[X] * fA[Y];
  r.f[5] = 0.5 * (gp[Y + 1] * fA[X] - gp[Y - 1] * fA[X] + ga[Y] * fP[X + 1] - ga[Y] * fP[X - 1] -
                  ga[X] * fP[Y + 1] + ga[X] * fP[Y - 1] - gp[X + 1] * fA[Y] + gp[X - 1] * fA[Y]);
  r.f[6] = 0.25 * (gp[Y + 1] * fP[X + 1] - gp[Y + 1] * fP[X - 1] - gp[Y - 1] * fP[X + 1] + gp[Y - 1] * fP[X - 1] -
                   gp[X + 1] * fP[Y + 1] + gp[X + 1] * fP[Y - 1] + gp[X - 1] * fP[Y + 1] - gp[X - 1] * fP[Y - 1]);
  return r;
}

double maxDiff(const Slices& a, const Slices& b) {
  EXPECT_EQ(a.size(), b.size());
  double d = 0;
  // Stops at the shorter length, so a size mismatch is reported by the check above without reading
  // past the end.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
  return d;
}

GaugeLinks unitLinks() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return u;
}

// Checks the number of solves and that the ncg_had written by SFpcac is the sum of the iterations
// the wrapper logged.
void expectSolves(const Result& r, std::size_t n) {
  EXPECT_EQ(r.solves.size(), n);
  int total = 0;
  for (const auto& s : r.solves) {
    EXPECT_TRUE(s.converged);
    EXPECT_GT(s.n_count, 0);
    total += s.n_count;
  }
  EXPECT_EQ(r.ncg, total);
}

class SFpcacTest : public ::testing::Test {
protected:
  void SetUp() override { useLattice({4, 4, 4, Lt}); }
};

TEST_F(SFpcacTest, UnitFieldAgreesWithTheDenseSolveAndTheWallsMirror) {
  const int x0 = 5, y0 = 2;
  const Result got = run(unitLinks(), true, true, x0, y0);
  const Result want = expected(x0, y0);
  ASSERT_TRUE(got.zv);
  ASSERT_TRUE(got.za);
  // 24 solves from the two walls plus 48 with insertions.
  expectSolves(got, 72);
  const double tol = 1e-11;
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(maxDiff(got.pseudo[k], want.pseudo[k]), tol) << k;
    EXPECT_LT(maxDiff(got.axial[k], want.axial[k]), tol) << k;
  }
  // Reflection t -> Lt-1-t exchanges the walls: the reversed lower-wall
  // arrays equal the upper-wall ones.
  EXPECT_LT(maxDiff(got.pseudo[0], got.pseudo[1]), tol);
  EXPECT_LT(maxDiff(got.axial[0], got.axial[1]), tol);
  // Without a lower bound here and on f_1 below, the comparisons would also hold if everything
  // were zero.
  EXPECT_GT(got.pseudo[1][1], 0.1);
  EXPECT_LT(maxDiff(got.vector_corr, want.vector_corr), tol);
  EXPECT_NEAR(got.zv_f1, want.zv_f1, tol);
  EXPECT_GT(want.zv_f1, 0.01);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(got.f[i], want.f[i], tol) << i;
  // Exact equality on purpose: both groups have to report one and the same f_1, not two values
  // that agree within rounding.
  EXPECT_EQ(got.f[0], got.zv_f1);
}

TEST_F(SFpcacTest, WithoutRenormalisationDataOnlyTheWallSolves) {
  // Slice 0 is outside the allowed range for x0 and y0, but the range only matters with ZAfactP,
  // so this run has to go through.
  const Result got = run(unitLinks(), false, false, 0, 0);
  EXPECT_FALSE(got.zv);
  EXPECT_FALSE(got.za);
  expectSolves(got, 24);
  // The wall correlators do not depend on x0 and y0. Valid slices are still needed, since
  // expected() reads their neighbours and 0 would index slice -1.
  const Result want = expected(5, 2);
  EXPECT_LT(maxDiff(got.pseudo[1], want.pseudo[1]), 1e-11);
  // x0 = y0 passes the ordering check.
  const Result eq = run(unitLinks(), false, true, 3, 3);
  EXPECT_TRUE(eq.za);
  expectSolves(eq, 72);
}

TEST_F(SFpcacTest, GaugeInvariantUnderTransformsFixedOnTheBoundary) {
  GaugeLinks u, ug(4);
  randomGauge(u, 4242, 0.4);
  const std::uint64_t gseed = 99;
  auto g = [&](const Coord& x) {
    // The transform is held to the identity on the boundary slices, where the boundary condition
    // fixes the field, so the transformed field still meets the same condition.
    return x[3] == 0 || x[3] == Lt - 1 ? Mat3::unit() : gaugeAt(gseed, x);
  };
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      // The usual rule u'(x, mu) = g(x) u(x, mu) g(x + mu)^dagger. A time link from slice 0 to 1
      // is therefore changed at its upper end only.
      put(ug[mu].elem(i), g(x) * get(u[mu].elem(i)) * g(step(x, mu, +1)).dag());
    }
  const Result a = run(u, true, true, 5, 2);
  const Result b = run(ug, true, true, 5, 2);
  const double tol = 1e-9;
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(maxDiff(a.pseudo[k], b.pseudo[k]), tol);
    EXPECT_LT(maxDiff(a.axial[k], b.axial[k]), tol);
  }
  EXPECT_LT(maxDiff(a.vector_corr, b.vector_corr), tol);
  // The tolerance is absolute for small values and grows with the size of large ones: a value of 9
  // is allowed 1e-8.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(a.f[i], b.f[i], tol * (1 + std::fabs(a.f[i]))) << i;
  EXPECT_GT(a.pseudo[1][1], 1e-3);
}

} // namespace
