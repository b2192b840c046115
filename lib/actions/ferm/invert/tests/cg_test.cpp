// The conjugate-gradient kernels and solvers: the fused steps against the
// same steps written as field statements, each kernel against a literal CG
// built from those statements, the residuals recomputed from the returned
// solution, the failure and edge cases, the one-spin instantiation against
// an exact inverse, the parameter record and the factory keys.

#include <gtest/gtest.h>

#include "actions/ferm/invert/cg_kernels.h"
#include "actions/ferm/invert/invcg1.h"
#include "actions/ferm/invert/invcg2.h"
#include "actions/ferm/invert/invcg2_timing.h"
#include "actions/ferm/invert/syssolver_cg.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/linop/lmdagm.h"
#include "cg_testing.h"
#include "fenn/console.h"
#include "fenn/xml_scalars.h"

#include <iostream>

using namespace cg_test;
using Fenn::Real;
using Tamrik::SystemSolverResults_t;

namespace {

// The layout comes first: the fixture's fields take their size from it.
struct On4448 {
  On4448() { useLattice({4, 4, 4, 8}); }
};

// Base classes are constructed before members, so On4448 has set the layout by the time u and chi
// are built.
class CG : public ::testing::Test, private On4448 {
protected:
  // Both actions get the same parameter and share one state, so Meo and Mun describe the same
  // physics. The seed 301 and the value 0.2 are used again in the oracleConfig calls further down
  // and must change together with them.
  void SetUp() override {
    randomGauge(u, 301);
    eo = wilsonAction("WILSON", 0.2);
    un = wilsonAction("UNPRECONDITIONED_WILSON", 0.2);
    state = Tamrik::WilsonTypeFermActW::State(eo->createState(u));
    Meo = Handle<const Tamrik::LinearOperator<LatticeFermion>>(eo->linOp(state));
    Mun = Handle<const Tamrik::LinearOperator<LatticeFermion>>(un->linOp(state));
    randomField(chi, 302);
  }
  GaugeLinks u;
  Handle<Tamrik::WilsonTypeFermActW> eo, un;
  Tamrik::WilsonTypeFermActW::State state;
  // Meo acts on the odd sites, rb[1], and Mun on all sites; tests use the first to check subset
  // handling.
  Handle<const Tamrik::LinearOperator<LatticeFermion>> Meo, Mun;
  LatticeFermion chi;
};

double norm(const LatticeFermion& f, const Fenn::Subset& s) {
  return std::sqrt(value(Fenn::norm2(f, s)));
}

// |chi - A^dag A psi| on A's subset, with the operator applied afresh.
double normalResidual(const Tamrik::LinearOperator<LatticeFermion>& A, const LatticeFermion& chi,
                      const LatticeFermion& psi) {
  // r is assigned on the subset only, so the norm must be taken on the same subset; its other
  // sites hold nothing meaningful.
  LatticeFermion t, q, r;
  A(t, psi, PLUS);
  A(q, t, MINUS);
  r[A.subset()] = chi - q;
  return norm(r, A.subset());
}

// Runs the fused kernels and the separate statements from equal copies and asks for identical bits
// on the full lattice and on each checkerboard.
TEST_F(CG, FusedStepsEqualTheFieldStatements) {
  for (const Fenn::OrderedSubset* s :
       std::initializer_list<const Fenn::OrderedSubset*>{&Fenn::all, &Fenn::rb[0], &Fenn::rb[1]}) {
    LatticeFermion x, r, p, q;
    randomField(x, 11);
    randomField(r, 12);
    randomField(p, 13);
    randomField(q, 14);
    LatticeFermion x2 = x, r2 = r, p2 = p;
    // In a real CG b is a ratio of squared norms and cannot be negative; here the kernels are
    // tested as plain arithmetic.
    const Real a = 0.37, b = -1.25;
    x2[*s] += a * p;
    r2[*s] -= a * q;
    const double want = value(Fenn::norm2(r2, *s));
    // The direction uses the residual after its update, so cgDirection has to follow cgStep below,
    // which overwrites r.
    p2[*s] = r2 + b * p2;
    const double got = Tamrik::cgStep(x, r, p, q, value(a), *s);
    Tamrik::cgDirection(p, r, value(b), *s);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(allNodes(fill_test::sameBits(x, x2)));
    EXPECT_TRUE(allNodes(fill_test::sameBits(r, r2)));
    EXPECT_TRUE(allNodes(fill_test::sameBits(p, p2)));
  }
  // One spin: the generic evaluation rounds a*p separately, so agreement to
  // rounding.
  LatticeStaggeredFermion x, r, p, q;
  randomField(x, 21);
  randomField(r, 22);
  randomField(p, 23);
  randomField(q, 24);
  LatticeStaggeredFermion x2 = x, r2 = r;
  const Real a = 0.61;
  // The expected fields are computed from x and r, so this must come before cgStep changes both in
  // place.
  x2[Fenn::rb[1]] = x + a * p;
  r2[Fenn::rb[1]] = r - a * q;
  const double want = value(Fenn::norm2(r2, Fenn::rb[1]));
  const double got = Tamrik::cgStep(x, r, p, q, value(a), Fenn::rb[1]);
  EXPECT_NEAR(got, want, 1e-13 * want);
  EXPECT_LT(relDiff(x, x2), 1e-15);
  EXPECT_LT(relDiff(r, r2), 1e-15);
}

// InvCG2 step by step as field statements, in the order of the kernel.
SystemSolverResults_t literalCG2(const Tamrik::LinearOperator<LatticeFermion>& A,
                                 const LatticeFermion& chi, LatticeFermion& psi, double rsd,
                                 int maxcg) {
  const Fenn::OrderedSubset& s = A.subset();
  LatticeFermion r, p, mp, mmp;
  // Norms are compared squared, which saves the roots: rsd = 1e-10 gives a target of 1e-20
  // |chi|^2.
  const double rsd_sq = rsd * rsd * value(Fenn::norm2(chi, s));
  A(mp, psi, PLUS);
  A(mmp, mp, MINUS);
  r[s] = chi - mmp;
  p[s] = r;
  double cp = value(Fenn::norm2(r, s));
  SystemSolverResults_t res;
  // The test at the top covers a guess that is already good enough and maxcg = 0; both leave
  // n_count at 0.
  for (int k = 1; k <= maxcg && cp > rsd_sq; ++k) {
    const double c = cp;
    A(mp, p, PLUS);
    // For the normal equations <p, A^dag A p> equals |A p|^2, so the step length needs only the
    // first half of the operator and no inner product. With the unit operator and psi = 0, p = r =
    // chi gives a = 1, psi = chi and r = 0 after one step.
    const Real a = c / value(Fenn::norm2(mp, s));
    psi[s] += a * p;
    A(mmp, mp, MINUS);
    r[s] -= a * mmp;
    cp = value(Fenn::norm2(r, s));
    res.n_count = k;
    // The direction is not updated after the last step, since nothing would use it; the flop count
    // further down relies on the same order.
    if (cp <= rsd_sq)
      break;
    // c still holds the squared residual from before this step, so b is new over old.
    const Real b = cp / c;
    p[s] = r + b * p;
  }
  // resid keeps its default of 0 here, so callers may compare only the count, the flag and the
  // solution.
  res.converged = cp <= rsd_sq;
  return res;
}

// Equal bits in psi require the kernel to keep the order of operations of literalCG2. The returned
// residual is compared with one computed afresh, which the recursion's value would not match so
// closely. The bound of 10 times the target leaves room for the drift between the two.
TEST_F(CG, InvCG2FollowsTheLiteralBuildAndReportsTheTrueResidual) {
  for (const Tamrik::LinearOperator<LatticeFermion>* M : {&*Meo, &*Mun}) {
    LatticeFermion psi = Fenn::zero, ref = Fenn::zero;
    const SystemSolverResults_t res = Tamrik::InvCG2(*M, chi, psi, Real(1e-10), 500);
    const SystemSolverResults_t lit = literalCG2(*M, chi, ref, 1e-10, 500);
    EXPECT_TRUE(res.converged);
    EXPECT_TRUE(lit.converged);
    EXPECT_EQ(res.n_count, lit.n_count);
    // Guards against a system so easy that the comparison would prove little.
    EXPECT_GT(res.n_count, 5);
    EXPECT_TRUE(allNodes(fill_test::sameBits(psi, ref)));
    const double tr = normalResidual(*M, chi, psi);
    EXPECT_NEAR(value(res.resid), tr, 1e-12 * tr);
    EXPECT_LE(tr, 10 * 1e-10 * norm(chi, M->subset()));
  }
}

// The flop total of the report: per-site counts times the sites of the
// operator's subset, the operator's count once per application.
TEST_F(CG, FlopReportCountsEachApplicationOnce) {
  std::ostringstream console;
  // The report is caught in a string and the console restored right after the solve. ASSERT_TRUE
  // leaves the function on failure, so restoring later could leave cout attached to a destroyed
  // stream.
  FennIO::cout.init(&console);
  LatticeFermion psi = Fenn::zero;
  const SystemSolverResults_t r = Tamrik::InvCG2(*Meo, chi, psi, Real(1e-10), 500);
  FennIO::cout.init(&std::cout);
  ASSERT_TRUE(r.converged);
  if (Fenn::Layout::nodeNumber() == 0) {
    const std::string text = console.str();
    const std::size_t at = text.find("Flops=");
    ASSERT_NE(at, std::string::npos) << text;
    // "Flops=" has six characters, and stoull stops at the first character that is not a digit.
    const unsigned long long got = std::stoull(text.substr(at + 6));
    const unsigned long long k = r.n_count, op = Meo->nFlops();
    // The start costs |chi|^2 (48), chi - mmp (24), |r|^2 (48) and two operator applications. Each
    // iteration adds two applications, two norms and two field updates, and every iteration but
    // the last a new direction. For k = 1 this gives 120 + 2 op + 2 op + 192 = 312 + 4 op per
    // site.
    const unsigned long long perSite =
        (48 + 24 + 48 + 2 * op) + k * (2 * op + 4 * 48) + (k - 1) * 48;
    EXPECT_EQ(got, perSite * static_cast<unsigned long long>(Fenn::rb[1].numSiteTable()));
  }
}

// Checks InvCG1 on an operator that is M^dag M as a whole, applied once per iteration, where
// InvCG2 applies M and M^dag in turn.
TEST_F(CG, InvCG1FollowsTheLiteralBuildOnMdagM) {
  const Tamrik::MdagMLinOp<LatticeFermion> A(Mun);
  LatticeFermion psi = Fenn::zero, ref = Fenn::zero;
  const SystemSolverResults_t res = Tamrik::InvCG1(A, chi, psi, Real(1e-10), 500);
  // The literal build of the hermitian CG.
  LatticeFermion r, p, mp, t;
  const Fenn::OrderedSubset& s = A.subset();
  // 1e-20 is the square of the 1e-10 passed to InvCG1 above, and the two must change together.
  const double rsd_sq = 1e-20 * value(Fenn::norm2(chi, s));
  // With the guess at zero the residual is chi itself, so no operator application is needed to
  // start.
  r[s] = chi;
  p[s] = r;
  double cp = value(Fenn::norm2(r, s));
  int k = 0;
  while (cp > rsd_sq && k < 500) {
    ++k;
    const double c = cp;
    A(mp, p, PLUS);
    // Here the step length needs the inner product <p, A p>, because A is not split into two
    // factors.
    const Real a = c / value(Fenn::innerProductReal(p, mp, s));
    ref[s] += a * p;
    r[s] -= a * mp;
    cp = value(Fenn::norm2(r, s));
    const Real b = cp / c;
    if (cp > rsd_sq)
      p[s] = r + b * p;
  }
  EXPECT_TRUE(res.converged);
  EXPECT_EQ(res.n_count, k);
  EXPECT_TRUE(allNodes(fill_test::sameBits(psi, ref)));
  A(mp, psi, PLUS);
  t[s] = chi - mp;
  EXPECT_NEAR(value(res.resid), norm(t, s), 1e-12 * norm(t, s));
  EXPECT_LE(norm(t, s), 10 * 1e-10 * norm(chi, s));
}

// Starts from a random psi and requires both kernels to leave the even sites bit for bit as they
// were, because the operator's subset is the odd sites.
TEST_F(CG, OddSiteOperatorLeavesTheEvenSites) {
  LatticeFermion psi;
  randomField(psi, 303);
  const LatticeFermion before = psi;
  const Tamrik::MdagMLinOp<LatticeFermion> A(Meo);
  Tamrik::InvCG2(*Meo, chi, psi, Real(1e-8), 500);
  Tamrik::InvCG1(A, chi, psi, Real(1e-8), 500);
  bool same = true;
  // Walking from start to end works because the even sites form one contiguous block in the site
  // order.
  for (int i = Fenn::rb[0].start(); i <= Fenn::rb[0].end(); ++i)
    same = same && fill_test::sameBits(psi.elem(i), before.elem(i));
  // allNodes combines the local verdicts, so a change on one node fails the test.
  EXPECT_TRUE(allNodes(same));
}

TEST_F(CG, StartingPointsAndMissedTargets) {
  const Tamrik::MdagMLinOp<LatticeFermion> A(Mun);
  // Zero source and guess: nothing to do.
  for (int kernel = 0; kernel < 2; ++kernel) {
    LatticeFermion zero = Fenn::zero, psi = Fenn::zero;
    const SystemSolverResults_t r = kernel == 0 ? Tamrik::InvCG2(*Mun, zero, psi, Real(1e-10), 10)
                                                : Tamrik::InvCG1(A, zero, psi, Real(1e-10), 10);
    // Target and residual are both exactly 0 here, so convergence must be tested with <=; a strict
    // comparison would start iterating and divide 0 by 0.
    EXPECT_EQ(r.n_count, 0);
    EXPECT_EQ(value(r.resid), 0.0);
    EXPECT_TRUE(r.converged);
  }
  // A limit too small, or none at all: failed, with the count and the true
  // residual of what psi holds.
  struct Case {
    int maxcg;
    double rsd;
  };
  // The first case makes no step, so the residual is that of psi = 0. The last has a target of
  // zero that rounding keeps out of reach, so all 50 iterations run. checkCGParams would refuse
  // the limit 0 and the target 0, which is why the kernels are called directly.
  for (const Case c : {Case{0, 1e-10}, Case{3, 1e-10}, Case{50, 0.0}}) {
    LatticeFermion psi = Fenn::zero;
    const SystemSolverResults_t r2 = Tamrik::InvCG2(*Mun, chi, psi, Real(c.rsd), c.maxcg);
    EXPECT_FALSE(r2.converged);
    EXPECT_EQ(r2.n_count, c.maxcg);
    const double tr = normalResidual(*Mun, chi, psi);
    EXPECT_NEAR(value(r2.resid), tr, 1e-12 * tr);

    LatticeFermion phi = Fenn::zero, t, q;
    const SystemSolverResults_t r1 = Tamrik::InvCG1(A, chi, phi, Real(c.rsd), c.maxcg);
    EXPECT_FALSE(r1.converged);
    EXPECT_EQ(r1.n_count, c.maxcg);
    A(q, phi, PLUS);
    t = chi - q;
    EXPECT_NEAR(value(r1.resid), norm(t, Fenn::all), 1e-12 * norm(t, Fenn::all));
  }
  // A guess that already solves the system: no iteration.
  LatticeFermion psi = Fenn::zero;
  Tamrik::InvCG2(*Mun, chi, psi, Real(1e-12), 500);
  // The first solve reached 1e-12, far below the 1e-6 asked for now, so the starting residual
  // already passes.
  const SystemSolverResults_t again = Tamrik::InvCG2(*Mun, chi, psi, Real(1e-6), 500);
  EXPECT_EQ(again.n_count, 0);
  EXPECT_TRUE(again.converged);
  // This residual is the small difference of nearly equal fields and mostly rounding, hence the
  // loose relative tolerance of 1e-3.
  EXPECT_NEAR(value(again.resid), normalResidual(*Mun, chi, psi), 1e-3 * value(again.resid));
}

// The operator is diagonal, so the exact solution is known site by site and the error of psi
// itself can be checked, not just the residual.
TEST_F(CG, OneSpinFieldsAgainstTheExactInverse) {
  const StagDiag D(Fenn::rb[1]);
  LatticeStaggeredFermion b, want;
  randomField(b, 304);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // A site is read as six consecutive doubles, the real and imaginary parts of three colours.
    const double* x = reinterpret_cast<const double*>(&b.elem(i));
    double* y = reinterpret_cast<double*>(&want.elem(i));
    for (int k = 0; k < 6; ++k)
      y[k] = x[k] / diagAt(i);
  }
  LatticeStaggeredFermion x1 = Fenn::zero, x2 = Fenn::zero, db;
  const SystemSolverResults_t r1 =
      Tamrik::InvCG1<LatticeStaggeredFermion>(D, b, x1, Real(1e-13), 200);
  // The normal equations of D with chi = D^dag b.
  D(db, b, MINUS);
  // D^dag D x = D^dag b has the same solution as D x = b, so both kernels are compared with the
  // same field.
  const SystemSolverResults_t r2 =
      Tamrik::InvCG2<LatticeStaggeredFermion>(D, db, x2, Real(1e-13), 200);
  EXPECT_TRUE(r1.converged);
  EXPECT_TRUE(r2.converged);
  LatticeStaggeredFermion d1, d2;
  d1[Fenn::rb[1]] = x1 - want;
  d2[Fenn::rb[1]] = x2 - want;
  const double n = std::sqrt(value(Fenn::norm2(want, Fenn::rb[1])));
  // The bound on the error is wider than the 1e-13 target, which limits the residual; the inverse
  // can enlarge it.
  EXPECT_LT(std::sqrt(value(Fenn::norm2(d1, Fenn::rb[1]))), 1e-11 * n);
  EXPECT_LT(std::sqrt(value(Fenn::norm2(d2, Fenn::rb[1]))), 1e-11 * n);
}

// The timing kernel takes no target, so it must run exactly maxcg iterations and report converged
// false even when the solution is good.
TEST_F(CG, TimingKernelRunsItsCountAndStaysFinite) {
  const double n0 = norm(chi, Meo->subset());
  struct Case {
    int maxcg;
  };
  // At 400 iterations the residual has long reached rounding level. The step lengths are ratios of
  // ever smaller norms there, so a kernel without protection could produce NaN or infinity.
  for (const Case c : {Case{0}, Case{5}, Case{400}}) {
    LatticeFermion psi = Fenn::zero;
    const SystemSolverResults_t r = Tamrik::InvCG2_timings(*Meo, chi, psi, c.maxcg);
    EXPECT_EQ(r.n_count, c.maxcg);
    EXPECT_FALSE(r.converged);
    EXPECT_TRUE(std::isfinite(value(r.resid)));
    const double pn = norm(psi, Meo->subset());
    EXPECT_TRUE(std::isfinite(pn));
    // The iterates are CG's: bounded by the solution's size.
    EXPECT_LT(pn, 100 * n0);
  }
  // 400 iterations are far beyond convergence and still give the solution.
  LatticeFermion psi = Fenn::zero;
  Tamrik::InvCG2_timings(*Meo, chi, psi, 400);
  EXPECT_LT(normalResidual(*Meo, chi, psi), 1e-8 * n0);
}

// ---- parameters and factories ------------------------------------------------

Tamrik::SysSolverCGParams readParams(const std::string& inner) {
  // The constructor also checks the ranges, and a bad value would end the test program, so callers
  // pass valid values or leave a key out.
  std::istringstream is("<P>" + inner + "</P>");
  Fenn::XMLReader xml(is);
  return Tamrik::SysSolverCGParams(xml, "/P");
}

TEST(CGParams, ReadAndWrite) {
  // The default record is not usable for a solve: its zero target and zero limit would both be
  // refused by checkCGParams, which the default constructor does not call.
  const Tamrik::SysSolverCGParams d;
  EXPECT_EQ(value(d.RsdCG), 0.0);
  EXPECT_EQ(d.MaxCG, 0);
  EXPECT_EQ(d.numRestarts, 1);
  const Tamrik::SysSolverCGParams a = readParams("<RsdCG>1e-7</RsdCG><MaxCG>321</MaxCG>");
  EXPECT_EQ(value(a.RsdCG), 1e-7);
  EXPECT_EQ(a.MaxCG, 321);
  EXPECT_EQ(a.numRestarts, 1);
  const Tamrik::SysSolverCGParams b =
      readParams("<RsdCG>1e-30</RsdCG><MaxCG>1</MaxCG><numRestarts>4</numRestarts>");
  EXPECT_EQ(b.numRestarts, 4);
  Fenn::XMLBufferWriter out;
  // Round trip: what write emits must be readable by the constructor and give back the same
  // values, with 1e-7 surviving the conversion to text exactly.
  Tamrik::write(out, "InvertParam", a);
  std::istringstream is(out.printCurrentContext());
  Fenn::XMLReader back(is);
  std::string type;
  Fenn::read(back, "/InvertParam/invType", type);
  EXPECT_EQ(type, "CG_INVERTER");
  const Tamrik::SysSolverCGParams c(back, "/InvertParam");
  EXPECT_EQ(value(c.RsdCG), 1e-7);
  EXPECT_EQ(c.MaxCG, 321);
  EXPECT_EQ(c.numRestarts, 1);
  // A missing required key is the reader's error.
  EXPECT_THROW(readParams("<RsdCG>1e-7</RsdCG>"), std::string);
}

TEST_F(CG, FactoriesHoldTheirKeysOnly) {
  EXPECT_TRUE(Tamrik::LinOpSysSolverEnv::registerAll());
  EXPECT_TRUE(Tamrik::MdagMSysSolverEnv::registerAll());
  // The aggregate has already registered this kind, so the call returns true from its flags and
  // does not try a second insertion, which would report a known name.
  EXPECT_TRUE(Tamrik::LinOpSysSolverCGEnv::registerAll());
  // The reader lives only during the call, so a product must take its parameters while it is being
  // constructed.
  auto make = [&](auto& factory, const std::string& key, auto op) {
    const Tamrik::GroupXML_t g = cgGroup(key, 1e-8, 100);
    std::istringstream is(g.xml);
    Fenn::XMLReader xml(is);
    return factory.createObject(key, xml, g.path, op);
  };
  auto& lin = Tamrik::TheLinOpSystemSolverFactory<LatticeFermion>::Instance();
  auto& mdm = Tamrik::TheMdagMSystemSolverFactory<LatticeFermion>::Instance();
  auto& stag = Tamrik::TheLinOpSystemSolverFactory<LatticeStaggeredFermion>::Instance();
  // The factory returns a raw pointer that belongs to the caller, and the Handle takes it over.
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> a(make(lin, "CG_INVERTER", Meo));
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> b(make(lin, "CG_INVERTER_TIMINGS", Meo));
  Handle<Tamrik::MdagMSystemSolver<LatticeFermion>> c(make(mdm, "CG_INVERTER", Meo));
  // The timing keys differ by one letter: TIMINGS for the LinOp factory and TIMING for the MdagM
  // one. The last two checks of this test make sure that neither factory knows the other's
  // spelling.
  Handle<Tamrik::MdagMSystemSolver<LatticeFermion>> d(make(mdm, "CG_INVERTER_TIMING", Meo));
  Handle<const Tamrik::LinearOperator<LatticeStaggeredFermion>> sd(new StagDiag(Fenn::all));
  Handle<Tamrik::LinOpSystemSolver<LatticeStaggeredFermion>> e(make(stag, "CG_INVERTER", sd));
  // The casts show which class a key really made, which the interface pointer alone does not tell.
  EXPECT_NE(dynamic_cast<Tamrik::LinOpSysSolverCG<LatticeFermion>*>(&*a), nullptr);
  EXPECT_NE(dynamic_cast<Tamrik::LinOpSysSolverCGTiming<LatticeFermion>*>(&*b), nullptr);
  EXPECT_NE(dynamic_cast<Tamrik::MdagMSysSolverCG<LatticeFermion>*>(&*c), nullptr);
  EXPECT_NE(dynamic_cast<Tamrik::MdagMSysSolverCGTimings<LatticeFermion>*>(&*d), nullptr);
  EXPECT_NE(dynamic_cast<Tamrik::LinOpSysSolverCG<LatticeStaggeredFermion>*>(&*e), nullptr);
  // Addresses are compared, so the solver must pass on the operator's own subset object and not a
  // copy.
  EXPECT_EQ(&a->subset(), &Fenn::rb[1]);
  // The one-spin product solves D psi = b: psi = b / d site by site.
  LatticeStaggeredFermion src, psi = Fenn::zero, Dpsi, r;
  randomField(src, 308);
  EXPECT_TRUE((*e)(psi, src).converged);
  (*sd)(Dpsi, psi, PLUS);
  r = Dpsi - src;
  // The solver's target of 1e-8 applies to the normal equations, so the residual of D psi = src
  // gets a wider bound.
  EXPECT_LT(std::sqrt(value(Fenn::norm2(r))), 1e-7 * std::sqrt(value(Fenn::norm2(src))));
  EXPECT_THROW(make(lin, "CG_INVERTER_TIMING", Meo), std::string);
  EXPECT_THROW(make(mdm, "CG_INVERTER_TIMINGS", Meo), std::string);
}

TEST_F(CG, SolversSolveTheirSystemsAndSumTheirRestarts) {
  auto& lin = Tamrik::TheLinOpSystemSolverFactory<LatticeFermion>::Instance();
  auto& mdm = Tamrik::TheMdagMSystemSolverFactory<LatticeFermion>::Instance();
  // Repeated here because this test may run alone, with empty factories; after another test the
  // calls change nothing.
  Tamrik::LinOpSysSolverEnv::registerAll();
  Tamrik::MdagMSysSolverEnv::registerAll();
  auto solver = [&](auto& factory, const Tamrik::GroupXML_t& g) {
    std::istringstream is(g.xml);
    Fenn::XMLReader xml(is);
    return factory.createObject(g.id, xml, g.path, Mun);
  };
  // M psi = chi, recomputed with the oracle's M.
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> one(
      solver(lin, cgGroup("CG_INVERTER", 1e-11, 1000)));
  LatticeFermion psi = Fenn::zero;
  const SystemSolverResults_t r = (*one)(psi, chi);
  EXPECT_TRUE(r.converged);
  // The residual comes from a separate implementation of M, so an error shared by the operator and
  // the solver would still show.
  EXPECT_LT(oracleResidual(oracleConfig(301, 0.2), psi, chi), 10 * 1e-11 * norm(chi, Fenn::all));

  // Restarts: each call starts from the previous psi and its true residual,
  // so a limit far below what one call needs still reaches the target, and
  // the counts add up.
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> parts(
      solver(lin, cgGroup("CG_INVERTER", 1e-11, r.n_count / 3, 6)));
  LatticeFermion phi = Fenn::zero;
  const SystemSolverResults_t rp = (*parts)(phi, chi);
  EXPECT_TRUE(rp.converged);
  EXPECT_GT(rp.n_count, r.n_count / 3);
  EXPECT_LT(oracleResidual(oracleConfig(301, 0.2), phi, chi), 10 * 1e-11 * norm(chi, Fenn::all));
  // Splitting the same count over calls by hand gives the same answer.
  LatticeFermion chd, byHand = Fenn::zero;
  (*Mun)(chd, chi, MINUS);
  // All six calls are made by hand although cgRestarts stops early. A call that starts at the
  // target makes no iteration and leaves psi alone, so total and solution still agree.
  int total = 0;
  for (int k = 0; k < 6; ++k)
    total += Tamrik::InvCG2(*Mun, chd, byHand, Real(1e-11), r.n_count / 3).n_count;
  EXPECT_EQ(total, rp.n_count);
  EXPECT_TRUE(allNodes(fill_test::sameBits(phi, byHand)));
  // Restarts after a call that met the target at once would repeat it: a
  // count far beyond need ends there.
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> many(
      solver(lin, cgGroup("CG_INVERTER", 1e-11, 1000, 1000000000)));
  LatticeFermion zeta = Fenn::zero;
  const SystemSolverResults_t rm = (*many)(zeta, chi);
  EXPECT_TRUE(rm.converged);
  EXPECT_GE(rm.n_count, r.n_count);
  // Too few in total: the last call's failure is the solve's.
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> few(
      solver(lin, cgGroup("CG_INVERTER", 1e-11, 4, 2)));
  LatticeFermion eta = Fenn::zero;
  const SystemSolverResults_t rf = (*few)(eta, chi);
  EXPECT_FALSE(rf.converged);
  // Two calls of 4 iterations each, both used up without reaching the target.
  EXPECT_EQ(rf.n_count, 8);

  // M^dag M psi = chi.
  Handle<Tamrik::MdagMSystemSolver<LatticeFermion>> nm(
      solver(mdm, cgGroup("CG_INVERTER", 1e-11, 1000)));
  LatticeFermion xi = Fenn::zero;
  const SystemSolverResults_t rn = (*nm)(xi, chi);
  EXPECT_TRUE(rn.converged);
  EXPECT_LT(normalResidual(*Mun, chi, xi), 10 * 1e-11 * norm(chi, Fenn::all));

  // The timing solvers run numRestarts x MaxCG and never claim convergence.
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> t1(
      solver(lin, cgGroup("CG_INVERTER_TIMINGS", 1e-11, 10, 3)));
  Handle<Tamrik::MdagMSystemSolver<LatticeFermion>> t2(
      solver(mdm, cgGroup("CG_INVERTER_TIMING", 1e-11, 7, 2)));
  LatticeFermion z1 = Fenn::zero, z2 = Fenn::zero;
  const SystemSolverResults_t q1 = (*t1)(z1, chi), q2 = (*t2)(z2, chi);
  // Three calls of 10 give 30 and two of 7 give 14, as no call can end the restarts early.
  EXPECT_EQ(q1.n_count, 30);
  EXPECT_EQ(q2.n_count, 14);
  EXPECT_FALSE(q1.converged);
  EXPECT_FALSE(q2.converged);
}

// c times the unit operator on all sites.
class Scaled : public Tamrik::LinearOperator<LatticeFermion> {
public:
  using Tamrik::LinearOperator<LatticeFermion>::operator();
  explicit Scaled(double c_) : c(c_) {}
  // The sign is ignored because a real multiple of the unit operator is its own adjoint.
  void operator()(LatticeFermion& out, const LatticeFermion& in, PlusMinus) const override {
    out = c * in;
  }
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Real c;
};

// No step length exists: <p, A p> < 0 for InvCG1, |A p| = 0 for InvCG2. The
// solve stops at once and says it failed, with the residual of psi = 0.
TEST(CGBreakdown, NoStepLengthIsAFailure) {
  useLattice({4, 4, 4, 8});
  LatticeFermion chi;
  randomField(chi, 6);
  const double n = std::sqrt(value(Fenn::norm2(chi)));
  LatticeFermion a = Fenn::zero, b = Fenn::zero;
  // With psi = 0 the first direction is chi, so <p, A p> = -|chi|^2 and a step would move away
  // from a solution.
  const SystemSolverResults_t r1 = Tamrik::InvCG1(Scaled(-1.0), chi, a, Real(1e-10), 50);
  const SystemSolverResults_t r2 = Tamrik::InvCG2(Scaled(0.0), chi, b, Real(1e-10), 50);
  for (const SystemSolverResults_t& r : {r1, r2}) {
    EXPECT_FALSE(r.converged);
    // The breakdown is found before psi changes, so no iteration is counted and the residual stays
    // |chi|.
    EXPECT_EQ(r.n_count, 0);
    EXPECT_NEAR(value(r.resid), n, 1e-12 * n);
  }
}

TEST(CGIdentity, OneIterationSolvesTheUnitOperator) {
  useLattice({4, 4, 4, 8});
  class Unit : public Tamrik::LinearOperator<LatticeFermion> {
  public:
    using Tamrik::LinearOperator<LatticeFermion>::operator();
    void operator()(LatticeFermion& c, const LatticeFermion& p, PlusMinus) const override { c = p; }
    const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  };
  const Tamrik::SysSolverCGParams p = readParams("<RsdCG>1e-12</RsdCG><MaxCG>10</MaxCG>");
  // The solver is built directly, without a factory. M^dag chi is chi here, the first step length
  // is 1 and the residual drops to zero, so one of the ten allowed iterations is enough.
  Tamrik::LinOpSysSolverCG<LatticeFermion> s(
      Handle<const Tamrik::LinearOperator<LatticeFermion>>(new Unit), p);
  LatticeFermion chi, psi = Fenn::zero;
  randomField(chi, 5);
  const SystemSolverResults_t r = s(psi, chi);
  EXPECT_EQ(r.n_count, 1);
  EXPECT_TRUE(r.converged);
  EXPECT_LT(relDiff(psi, chi), 1e-15);
}

} // namespace
