// The multi-shift CG (four- and five-dimensional), the five-dimensional CG
// and its solvers, the five-dimensional propagator solvers and the
// five-dimensional hopping term, against what the test recomputes itself:
// every shift's true residual from its solution, a plain CG written here,
// and the four-dimensional forms for a single slice. Run on 1, 2, 4 and 8
// ranks; the fields are grid independent.

#include <gtest/gtest.h>

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/invert/invcg2_array.h"
#include "actions/ferm/invert/minvcg.h"
#include "actions/ferm/invert/multi_syssolver_cg.h"
#include "actions/ferm/invert/syssolver_cg_array.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/linop/dslash_array_w.h"
#include "actions/ferm/linop/eoprec_linop_array.h"
#include "actions/ferm/linop/lmdagm.h"
#include "actions/ferm/linop/unprec_wilson_linop_w.h"
#include "actions/ferm/qprop/fermact_qprop_array.h"
#include "fenn/lattice.h"
#include "fenn/reduce.h"
#include "physics_fixture.h"

#include <cmath>
#include <sstream>
#include <string>

// GCC 12 at -O2 reports a copied Handle's counter as used after free once
// the copies are inlined here; the counts are balanced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

using namespace Fenn;
using namespace physics_test;
using namespace Tamrik;

namespace {

// Fields reduce to a scalar nested four levels deep, so four elem() calls reach the double.
double val(const Real& r) {
  return r.elem().elem().elem().elem();
}

double n2(const LatticeFermion& x, const OrderedSubset& s = all) {
  return val(norm2(x, s));
}

// The boundary signs come out as 1, 1, 1, -1, so the fermions are antiperiodic in direction 3
// only.
Handle<WilsonFermState> state(const GaugeLinks& u) {
  SimpleFermBCParams p;
  p.boundary.resize(4);
  for (int mu = 0; mu < 4; ++mu)
    p.boundary[mu] = mu == 3 ? -1 : 1;
  return Handle<WilsonFermState>(new SimpleFermState<LatticeFermion, GaugeLinks, GaugeLinks>(
      Handle<WilsonFermBC>(new SimpleFermBC<LatticeFermion, GaugeLinks, GaugeLinks>(p)), u));
}

// (A + sigma) x, the test's own shifted operator.
LatticeFermion shifted(const LinearOperator<LatticeFermion>& A, double sigma,
                       const LatticeFermion& x) {
  // A writes only its own subset while the sum below runs over the whole lattice, so A must act on
  // all sites, as the operators passed here do.
  LatticeFermion r;
  A(r, x, PLUS);
  r = r + Real(sigma) * x;
  return r;
}

// Plain CG on the hermitian positive A + sigma from zero (the reference).
int plainCG(const LinearOperator<LatticeFermion>& A, double sigma, LatticeFermion& x,
            const LatticeFermion& b, double rsd) {
  // Starting from x = 0 makes the first residual equal to b, so no operator application is needed
  // before the loop. b must not be zero, since the first step length would then be 0/0.
  LatticeFermion r = b, p = b, ap;
  x = zero;
  double c = n2(r);
  // The target is relative and squared, so it compares directly with norm2 and needs no square
  // root per step: rsd = 1e-12 asks for |r|^2 below 1e-24 |b|^2.
  const double target = rsd * rsd * c;
  for (int k = 1; k <= 3000; ++k) {
    ap = shifted(A, sigma, p);
    const double a = c / val(innerProductReal(p, ap));
    x = x + Real(a) * p;
    r = r - Real(a) * ap;
    const double cn = n2(r);
    if (cn < target)
      return k;
    // The ratio needs the old norm, so c may only be replaced after this line.
    p = r + Real(cn / c) * p;
    c = cn;
  }
  // Running out of iterations gives -1, which the callers must tell apart from a real count before
  // they compare.
  return -1;
}

// The Wilson operator on every slice: M5 = fact - 1/2 D5 (block diagonal in
// the fifth dimension), with its even-odd blocks.
class WilsonArray
    : public EvenOddPrecLinearOperatorArray<LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using F = multi1d<LatticeFermion>;
  // fact is the site diagonal, 4.2 for m = 0.2. The same mass given to UnprecWilsonLinOp makes the
  // two operators comparable slice by slice.
  WilsonArray(Handle<WilsonFermState> fs, int n5, double m) : D(fs, n5), fact(4 + m) {}
  int size() const override { return D.size(); }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }
  // The hopping term goes into a temporary first and is then combined with psi. chi is indexed but
  // never resized, so the caller must bring size() slices.
  void full(F& chi, const F& psi, PlusMinus isign) const {
    F t(size());
    D(t, psi, isign);
    for (int s = 0; s < size(); ++s)
      chi[s] = Real(fact) * psi[s] - Real(0.5) * t[s];
  }
  // The diagonal blocks ignore the sign because a real multiple of the identity is its own
  // adjoint. Block 0 is the even sites and block 1 the odd ones, and the even inverse is simply
  // the factor 1 / fact.
  void evenEvenLinOp(F& c, const F& p, PlusMinus) const override { diag(c, p, fact, 0); }
  void oddOddLinOp(F& c, const F& p, PlusMinus) const override { diag(c, p, fact, 1); }
  void evenEvenInvLinOp(F& c, const F& p, PlusMinus) const override { diag(c, p, 1 / fact, 0); }
  // The last argument names the checkerboard that is written, so the even-odd block fills even
  // sites from odd ones and passes 0.
  void evenOddLinOp(F& c, const F& p, PlusMinus isign) const override { hop(c, p, isign, 0); }
  void oddEvenLinOp(F& c, const F& p, PlusMinus isign) const override { hop(c, p, isign, 1); }
  // The force terms leave their output untouched, because the tests here only apply and invert
  // this operator. The derivative check further down calls the hopping classes directly.
  void deriv(GaugeLinks&, const F&, const F&, PlusMinus) const override {}
  void derivEvenEvenLinOp(GaugeLinks&, const F&, const F&, PlusMinus) const override {}
  void derivEvenOddLinOp(GaugeLinks&, const F&, const F&, PlusMinus) const override {}
  void derivOddEvenLinOp(GaugeLinks&, const F&, const F&, PlusMinus) const override {}
  void derivOddOddLinOp(GaugeLinks&, const F&, const F&, PlusMinus) const override {}

private:
  void diag(F& c, const F& p, double f, int cb) const {
    for (int s = 0; s < size(); ++s)
      c[s][rb[cb]] = Real(f) * p[s];
  }
  void hop(F& c, const F& p, PlusMinus isign, int cb) const {
    for (int s = 0; s < size(); ++s) {
      D.apply(c[s], p[s], isign, cb);
      // Scaling is limited to the checkerboard just written, so whatever c holds on the other one
      // survives. Together with diag this reproduces the fact - 1/2 D5 of full, one block at a
      // time.
      c[s][rb[cb]] = Real(-0.5) * c[s];
    }
  }
  FennWilsonDslashArray D;
  double fact;
};

// The full five-dimensional matrix of a WilsonArray on all sites.
class FullArray : public LinearOperatorArray<LatticeFermion> {
public:
  explicit FullArray(const WilsonArray& w) : W(w) {}
  int size() const override { return W.size(); }
  void operator()(multi1d<LatticeFermion>& c, const multi1d<LatticeFermion>& p,
                  PlusMinus isign) const override {
    W.full(c, p, isign);
  }
  const OrderedSubset& subset() const override { return all; }

private:
  const WilsonArray& W;
};

// A^dag A of an array operator.
class NormalArray : public LinearOperatorArray<LatticeFermion> {
public:
  explicit NormalArray(const LinearOperatorArray<LatticeFermion>& a) : A(a) {}
  int size() const override { return A.size(); }
  void operator()(multi1d<LatticeFermion>& c, const multi1d<LatticeFermion>& p,
                  PlusMinus) const override {
    multi1d<LatticeFermion> t(size());
    // PLUS has to come first and MINUS second; the other order would build A A^dag, which is a
    // different matrix unless A is normal.
    A(t, p, PLUS);
    A(c, t, MINUS);
  }
  const OrderedSubset& subset() const override { return A.subset(); }

private:
  const LinearOperatorArray<LatticeFermion>& A;
};

// As a base class this is constructed before the members of Krylov, so the lattice size is set
// before any field is allocated. Moving these calls into SetUp would build u and chi too early.
// GoogleTest makes a new fixture for each test, so the body runs once per test.
struct LatticeFirst {
  LatticeFirst() {
    useLattice({4, 4, 4, 8});
    MdagMMultiSysSolverEnv::registerAll();
    MdagMMultiSysSolverArrayEnv::registerAll();
    LinOpSysSolverArrayEnv::registerAll();
    MdagMSysSolverArrayEnv::registerAll();
  }
};

class Krylov : public ::testing::Test, private LatticeFirst {
protected:
  // The fixed seeds give each test the same gauge field and source. The state is built from u, so
  // the links have to be filled first.
  void SetUp() override {
    randomGauge(u, 23);
    fs = state(u);
    randomField(chi, 4);
  }
  GaugeLinks u;
  Handle<WilsonFermState> fs;
  LatticeFermion chi;
};

// Every shift's recomputed residual meets its own target, the stricter
// target on the largest shift included.
TEST_F(Krylov, MultiShiftMeetsEveryShiftsTarget) {
  const MdagMLinOp<LatticeFermion> A(Handle<const LinearOperator<LatticeFermion>>(
      new UnprecWilsonLinOp(fs, Real(0.2))));
  multi1d<Real> shifts(3), rsd(3);
  // The smallest shift, entry 1, drives the iteration, and the others follow through their
  // distances 0.25 and 1.45 from it. Putting it in the middle also checks that the solver looks
  // for the minimum and does not rely on the order.
  shifts[0] = 0.3, shifts[1] = 0.05, shifts[2] = 1.5;
  rsd[0] = 1e-8, rsd[1] = 1e-9, rsd[2] = 1e-13;
  multi1d<LatticeFermion> psi;
  int n = 0;
  const MultiShiftResults_t r = MInvCG(A, chi, psi, shifts, rsd, 1000, n);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.n_count, n);
  ASSERT_EQ(psi.size(), 3);
  for (int s = 0; s < 3; ++s) {
    const LatticeFermion d = shifted(A, val(shifts[s]), psi[s]) - chi;
    const double rel = std::sqrt(n2(d) / n2(chi));
    EXPECT_LE(rel, val(rsd[s])) << s;
    // The reported residual need only agree to a part in a thousand, plus 1e-16 for rounding: at a
    // residual of 1e-13 the allowance is 2e-16.
    EXPECT_NEAR(val(r.relResid[s]), rel, 1e-3 * rel + 1e-16) << s;
  }
  // Too few iterations: a failure with its residuals, nothing passed off.
  multi1d<LatticeFermion> psi2;
  const MultiShiftResults_t f = MInvCG(A, chi, psi2, shifts, rsd, 5, n);
  EXPECT_FALSE(f.converged);
  EXPECT_EQ(f.n_count, 5);
  // Entry 1 is the smallest shift and so the slowest to converge, which makes it the one sure to
  // miss its target after five iterations.
  EXPECT_GT(val(f.relResid[1]), val(rsd[1]));
}

// One shift: the solution of plain CG on A + sigma.
TEST_F(Krylov, OneShiftIsPlainCG) {
  const MdagMLinOp<LatticeFermion> A(Handle<const LinearOperator<LatticeFermion>>(
      new UnprecWilsonLinOp(fs, Real(0.1))));
  multi1d<Real> shifts(1), rsd(1);
  shifts[0] = 0.02;
  rsd[0] = 1e-12;
  multi1d<LatticeFermion> psi;
  int n = 0;
  // With a single shift that shift is its own base, so its scale factors stay 1 and the recurrence
  // is ordinary CG.
  EXPECT_TRUE(MInvCG(A, chi, psi, shifts, rsd, 2000, n).converged);
  LatticeFermion x;
  const int k = plainCG(A, 0.02, x, chi, 1e-12);
  ASSERT_GT(k, 0);
  // The counts may differ by one because MInvCG takes its first step before its counted loop,
  // while plainCG counts that step as k = 1.
  EXPECT_LE(std::abs(n - k), 1);
  EXPECT_LT(relDiff(psi[0], x), 1e-9);
  // A zero source: zero solutions, no iterations, converged.
  LatticeFermion z = zero;
  // psi and n still hold the previous solve here, so the two checks below also prove that old
  // solutions and the old count are cleared on the early return.
  EXPECT_TRUE(MInvCG(A, z, psi, shifts, rsd, 10, n).converged);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(n2(psi[0]), 0.0);
}

// Through the factory: one target for all shifts, resid the largest true
// residual.
TEST_F(Krylov, MultiShiftSolverFromFactory) {
  std::istringstream is("<InvertParam><invType>CG_INVERTER</invType>"
                        "<RsdCG>1e-10</RsdCG><MaxCG>1000</MaxCG></InvertParam>");
  XMLReader xml(is);
  Handle<const LinearOperator<LatticeFermion>> A(new MdagMLinOp<LatticeFermion>(
      Handle<const LinearOperator<LatticeFermion>>(new UnprecWilsonLinOp(fs, Real(0.1)))));
  // The factory hands back a raw pointer and the Handle takes ownership. The single RsdCG entry is
  // spread over both shifts by multiShiftTargets.
  Handle<MdagMMultiSystemSolver<LatticeFermion>> solver(
      TheMdagMMultiSystemSolverFactory<LatticeFermion>::Instance().createObject(
          "CG_INVERTER", xml, "/InvertParam", A));
  multi1d<Real> shifts(2);
  shifts[0] = 0.5, shifts[1] = 0.1;
  multi1d<LatticeFermion> psi;
  const SystemSolverResults_t r = (*solver)(psi, shifts, chi);
  EXPECT_TRUE(r.converged);
  double worst = 0;
  for (int s = 0; s < 2; ++s) {
    const LatticeFermion d = shifted(*A, val(shifts[s]), psi[s]) - chi;
    // worst collects absolute norms, not divided by |chi|, because that is what the solver's resid
    // holds; the target on the next line is relative.
    worst = std::fmax(worst, std::sqrt(n2(d)));
    EXPECT_LE(std::sqrt(n2(d) / n2(chi)), 1e-10);
  }
  EXPECT_NEAR(val(r.resid), worst, 1e-6 * worst);
}

// N5 = 1: the five-dimensional multi-shift solve and hopping term are the
// four-dimensional ones; with N5 = 3 every shift meets its target.
TEST_F(Krylov, FiveDimensionalFormsReduceToFourDimensional) {
  const FennWilsonDslash D4(fs);
  const FennWilsonDslashArray D5(fs, 1);
  multi1d<LatticeFermion> p5(1), c5(1);
  p5[0] = chi;
  LatticeFermion c4;
  for (PlusMinus isign : {PLUS, MINUS}) {
    D4(c4, chi, isign);
    D5(c5, p5, isign);
    // Exact equality is asked for: one slice must go through the same arithmetic as the
    // four-dimensional operator, in both directions.
    EXPECT_EQ(relDiff(c5[0], c4), 0.0);
  }
  LatticeFermion other;
  randomField(other, 8);
  multi1d<LatticeFermion> o5(1);
  o5[0] = other;
  GaugeLinks f4, f5;
  D4.deriv(f4, other, chi, PLUS);
  D5.deriv(f5, o5, p5, PLUS);
  for (int mu = 0; mu < 4; ++mu)
    EXPECT_LT(relDiff(f5[mu], f4[mu]), 1e-15);
  // The flop figure covers all slices: 8 slices at the usual 1320 per site for the Wilson hopping
  // term make 10560.
  EXPECT_EQ(FennWilsonDslashArray(fs, 8).nFlops(), 10560u);

  const MdagMLinOp<LatticeFermion> A4(Handle<const LinearOperator<LatticeFermion>>(
      new UnprecWilsonLinOp(fs, Real(0.2))));
  const WilsonArray W1(fs, 1, 0.2);
  const FullArray M1(W1);
  // A1 refers to M1 and M1 to W1, so the declaration order of these three matters.
  const NormalArray A1(M1);
  multi1d<Real> shifts(2), rsd(2);
  shifts[0] = 0.1, shifts[1] = 0.7;
  rsd[0] = 1e-10, rsd[1] = 1e-12;
  multi1d<LatticeFermion> psi4;
  // The outer index is the shift and the inner one the slice, so psi5[s][0] is the counterpart of
  // psi4[s].
  multi1d<multi1d<LatticeFermion>> psi5;
  int n4 = 0, n5 = 0;
  EXPECT_TRUE(MInvCG(A4, chi, psi4, shifts, rsd, 1000, n4).converged);
  EXPECT_TRUE(MInvCG(A1, p5, psi5, shifts, rsd, 1000, n5).converged);
  // Both calls run the same kernel on equal operators and sources, so the counts must match
  // exactly, with no allowance of one.
  EXPECT_EQ(n4, n5);
  for (int s = 0; s < 2; ++s)
    EXPECT_LT(relDiff(psi5[s][0], psi4[s]), 1e-12);

  // N5 = 3 through the array solver factory, targets per shift.
  const WilsonArray W3(fs, 3, 0.2);
  const FullArray M3(W3);
  Handle<const LinearOperatorArray<LatticeFermion>> A3(new NormalArray(M3));
  // Two entries give one target per shift, 1e-9 for 0.1 and 1e-11 for 0.7. A list that is neither
  // of length one nor as long as the shifts ends the job.
  std::istringstream is("<P><RsdCG>1e-9 1e-11</RsdCG><MaxCG>1000</MaxCG></P>");
  XMLReader xml(is);
  Handle<MdagMMultiSystemSolverArray<LatticeFermion>> solver(
      TheMdagMMultiSystemSolverArrayFactory<LatticeFermion>::Instance().createObject(
          "CG_INVERTER", xml, "/P", A3));
  multi1d<LatticeFermion> src(3);
  // Seeds 40, 41 and 42 make the slices differ, so an operator or solver that mixed them up would
  // be noticed.
  for (int s = 0; s < 3; ++s)
    randomField(src[s], 40 + static_cast<std::uint64_t>(s));
  multi1d<multi1d<LatticeFermion>> x;
  EXPECT_TRUE((*solver)(x, shifts, src).converged);
  for (int k = 0; k < 2; ++k) {
    multi1d<LatticeFermion> ax(3);
    (*A3)(ax, x[k], PLUS);
    // The target applies to the norm over all three slices together, so the sums are taken before
    // the ratio; one slice alone may lie above it.
    double num = 0, den = 0;
    for (int s = 0; s < 3; ++s) {
      const LatticeFermion d = ax[s] + shifts[k] * x[k][s] - src[s];
      num += n2(d);
      den += n2(src[s]);
    }
    EXPECT_LE(std::sqrt(num / den), k == 0 ? 1e-9 : 1e-11) << k;
  }
}

// The five-dimensional CG: N5 = 1 takes the iterations of a CG on M^dag M
// written here; the M psi = chi solver and both propagator solvers meet
// their residuals, recomputed here.
TEST_F(Krylov, FiveDimensionalCGAndPropagatorSolvers) {
  const WilsonArray W1(fs, 1, 0.1);
  const FullArray M1(W1);
  multi1d<LatticeFermion> c1(1), x1(1);
  c1[0] = chi;
  x1[0] = zero;
  // InvCG2 is given M itself but solves with M^dag M, which is why it is compared with plainCG on
  // MdagMLinOp at shift 0. Both start from zero, otherwise the iteration counts could not be
  // compared.
  const SystemSolverResults_t r1 = InvCG2(M1, c1, x1, Real(1e-11), 2000);
  EXPECT_TRUE(r1.converged);
  const MdagMLinOp<LatticeFermion> A4(Handle<const LinearOperator<LatticeFermion>>(
      new UnprecWilsonLinOp(fs, Real(0.1))));
  LatticeFermion x4;
  const int k = plainCG(A4, 0.0, x4, chi, 1e-11);
  EXPECT_LE(std::abs(r1.n_count - k), 1);
  EXPECT_LT(relDiff(x1[0], x4), 1e-8);
  multi1d<LatticeFermion> x0(1);
  x0[0] = zero;
  // Three iterations are far too few for 1e-11, so the solver has to report failure.
  EXPECT_FALSE(InvCG2(M1, c1, x0, Real(1e-11), 3).converged);

  const int N5 = 3;
  Handle<const WilsonArray> W(new WilsonArray(fs, N5, 0.1));
  // The FullArray refers to *W without sharing ownership, so the Handle W is declared first and
  // outlives M.
  Handle<const LinearOperatorArray<LatticeFermion>> M(new FullArray(*W));
  multi1d<LatticeFermion> src(N5);
  for (int s = 0; s < N5; ++s)
    randomField(src[s], 50 + static_cast<std::uint64_t>(s));
  std::istringstream is("<P><RsdCG>1e-10</RsdCG><MaxCG>2000</MaxCG><numRestarts>2</numRestarts></P>");
  XMLReader xml(is);
  Handle<LinOpSystemSolverArray<LatticeFermion>> lin(
      TheLinOpSystemSolverArrayFactory<LatticeFermion>::Instance().createObject("CG_INVERTER", xml,
                                                                                "/P", M));
  // Returns |M x - src| and |src| over all slices as a pair, undivided. It applies M and not M^dag
  // M, so it measures the system the solvers below claim to solve.
  auto trueResid = [&](const multi1d<LatticeFermion>& x) {
    multi1d<LatticeFermion> mx(N5);
    (*M)(mx, x, PLUS);
    double t = 0, d = 0;
    for (int s = 0; s < N5; ++s) {
      const LatticeFermion e = mx[s] - src[s];
      t += n2(e);
      d += n2(src[s]);
    }
    return std::make_pair(std::sqrt(t), std::sqrt(d));
  };
  multi1d<LatticeFermion> x(N5);
  for (int s = 0; s < N5; ++s)
    x[s] = zero;
  const SystemSolverResults_t rl = (*lin)(x, src);
  EXPECT_TRUE(rl.converged);
  // The bound is a hundred times the requested 1e-10, which leaves room between the solver's own
  // stopping test and this recomputed residual.
  EXPECT_LT(trueResid(x).first / trueResid(x).second, 1e-8);

  // The propagator solvers: full and even-odd, resid the true
  // |M psi - chi| / |chi|.
  std::istringstream is2("<P><RsdCG>1e-10</RsdCG><MaxCG>2000</MaxCG></P>");
  XMLReader xml2(is2);
  const SysSolverCGParams cg(xml2, "/P");
  const FermAct5DQprop<LatticeFermion> full(
      M, Handle<SystemSolverArray<LatticeFermion>>(new LinOpSysSolverCGArray<LatticeFermion>(M, cg)));
  // A second WilsonArray with the same state, slices and mass, so that the even-odd solution can
  // be compared with the full one.
  Handle<const EvenOddPrecLinearOperatorArray<LatticeFermion, GaugeLinks, GaugeLinks>> E(
      new WilsonArray(fs, N5, 0.1));
  // The same object E serves twice: as the even-odd operator of the propagator solver and, through
  // the cast to its base class, as the operator of the inner CG.
  const PrecFermAct5DQprop<LatticeFermion, GaugeLinks, GaugeLinks> prec(
      E, Handle<SystemSolverArray<LatticeFermion>>(new LinOpSysSolverCGArray<LatticeFermion>(
             E.cast<const LinearOperatorArray<LatticeFermion>>(), cg)));
  multi1d<LatticeFermion> xf(N5), xp(N5);
  for (int s = 0; s < N5; ++s)
    xf[s] = zero, xp[s] = zero;
  const SystemSolverResults_t rf = full(xf, src);
  const SystemSolverResults_t rp = prec(xp, src);
  EXPECT_TRUE(rf.converged);
  EXPECT_TRUE(rp.converged);
  // Unlike the multi-shift solver, resid is relative here, hence the division by |src|.
  EXPECT_NEAR(val(rf.resid), trueResid(xf).first / trueResid(xf).second, 1e-12);
  EXPECT_NEAR(val(rp.resid), trueResid(xp).first / trueResid(xp).second, 1e-12);
  EXPECT_LT(trueResid(xp).first / trueResid(xp).second, 1e-8);
  // Agreement between the two routes is checked as well as each residual, so a wrong
  // reconstruction on one checkerboard would show here.
  for (int s = 0; s < N5; ++s)
    EXPECT_LT(relDiff(xp[s], xf[s]), 1e-8);
}

} // namespace
