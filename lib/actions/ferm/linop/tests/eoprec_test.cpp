// The even-odd defaults against the explicit block algebra of a test
// operator with known blocks: the Schur complement and the full matrix on
// both signs (with the boundary condition's modifyF), their adjoint
// relation, the flop count, and the three derivative forms against central
// differences of Re <chi, S psi> (or of the full matrix).

#include <gtest/gtest.h>

#include <functional>

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/eoprec_linop_array.h"
#include "eo_testing.h"

using namespace op_test;

namespace {

const Tamrik::PeriodicFermBC<LF, GaugeLinks, GaugeLinks> periodic;

class EvenOdd : public ::testing::Test, protected OnLattice {
protected:
  void SetUp() override {
    randomField(psi, psiSeed);
    randomField(phi, phiSeed);
  }
  static constexpr std::uint64_t psiSeed = 601;
  static constexpr std::uint64_t phiSeed = 602;
  LF psi, phi;
  std::function<Spinor(const Coord&)> psiAt = [](const Coord& x) { return spinorAt(psiSeed, x); };
  EOParams p;
};

TEST_F(EvenOdd, SchurComplementOnOddSitesLeavesEvenSitesAlone) {
  ConstDetOp M(p, &periodic);
  const EOOracle o{p, p.seedLinks};
  for (PlusMinus s : {PLUS, MINUS}) {
    LF chi;
    randomField(chi, 700);
    M(chi, psi, s);
    EXPECT_LT(worstOn(chi, Fenn::rb[1], [&](const Coord& x) { return o.schur(x, psiAt, s); }), 1e-13);
    EXPECT_EQ(worstOn(chi, Fenn::rb[0], [&](const Coord& x) { return spinorAt(700, x); }), 0.0);
  }
  EXPECT_EQ(&M.subset(), &Fenn::rb[1]);
  // Per odd site: M_eo, M_ee^-1, M_oe and M_oo.
  EXPECT_EQ(M.nFlops(), 10u + 10000u + 100u + 1000u);
}

TEST_F(EvenOdd, FullMatrixFromTheBlocks) {
  ConstDetOp M(p, &periodic);
  const EOOracle o{p, p.seedLinks};
  for (PlusMinus s : {PLUS, MINUS}) {
    LF chi;
    M.unprecLinOp(chi, psi, s);
    EXPECT_LT(worstOn(chi, Fenn::all, [&](const Coord& x) { return o.full(x, psiAt, s); }), 1e-13);
  }
  // A psi zero on the odd sites gives M_ee psi_e and M_oe psi_e.
  LF half = psi;
  half[Fenn::rb[1]] = Fenn::zero;
  auto halfAt = [&](const Coord& x) { return isEven(x) ? psiAt(x) : Spinor{}; };
  LF chi;
  M.unprecLinOp(chi, half, PLUS);
  EXPECT_LT(worstOn(chi, Fenn::rb[0], [&](const Coord& x) { return o.diag(x, PLUS) * halfAt(x); }), 1e-13);
  EXPECT_LT(worstOn(chi, Fenn::rb[1], [&](const Coord& x) { return o.hop(x, halfAt, PLUS); }), 1e-13);
}

TEST_F(EvenOdd, MinusIsTheAdjointOfPlus) {
  ConstDetOp M(p, &periodic);
  LF Spsi, Sdphi, Mpsi, Mdphi;
  M(Spsi, psi, PLUS);
  M(Sdphi, phi, MINUS);
  const C a = cDot(phi, Spsi, Fenn::rb[1]);
  const C b = std::conj(cDot(psi, Sdphi, Fenn::rb[1]));
  EXPECT_LT(std::abs(a - b), 1e-12 * std::abs(a));
  M.unprecLinOp(Mpsi, psi, PLUS);
  M.unprecLinOp(Mdphi, phi, MINUS);
  const C c = cDot(phi, Mpsi, Fenn::all);
  const C d = std::conj(cDot(psi, Mdphi, Fenn::all));
  EXPECT_LT(std::abs(c - d), 1e-12 * std::abs(c));
}

TEST_F(EvenOdd, ResultsPassThroughTheBoundaryCondition) {
  const MaskBC mask(1);
  ConstDetOp M(p, &mask);
  const EOOracle o{p, p.seedLinks};
  auto masked = [&](const Coord& x, const Spinor& v) { return x[3] == 1 ? Spinor{} : v; };
  LF chi;
  M(chi, psi, PLUS);
  EXPECT_LT(worstOn(chi, Fenn::rb[1], [&](const Coord& x) { return masked(x, o.schur(x, psiAt, PLUS)); }), 1e-13);
  M.unprecLinOp(chi, psi, MINUS);
  EXPECT_LT(worstOn(chi, Fenn::all, [&](const Coord& x) { return masked(x, o.full(x, psiAt, MINUS)); }), 1e-13);
  // The derivatives end with the condition's zero.
  GaugeLinks ds;
  M.deriv(ds, phi, psi, PLUS);
  double onSlice = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      if (coordOf(i)[3] == 1) onSlice = std::fmax(onSlice, fill_test::maxDiff(ds[mu].elem(i), Fenn::ColorMatrixSite(Fenn::zero)));
  EXPECT_EQ(maxOverNodes(onSlice), 0.0);
}

// Central difference of f(V + e H); exact for a function quadratic in the
// links, O(e^2) otherwise.
template <class Op, class F>
double centralDifference(Op& M, const GaugeLinks& h, double eps, F f) {
  const GaugeLinks v0 = M.links;
  auto at = [&](double e) {
    for (int mu = 0; mu < 4; ++mu) M.links[mu] = v0[mu] + Fenn::Real(e) * h[mu];
    return f(M);
  };
  const double r = (at(eps) - at(-eps)) / (2 * eps);
  M.links = v0;
  return r;
}

GaugeLinks randomDirection() {
  GaugeLinks h(4);
  for (int mu = 0; mu < 4; ++mu) randomField(h[mu], 800 + mu);
  return h;
}

// d Re <phi, S psi> of the Schur complement against the central difference.
template <class Op>
void checkSchurDerivative(Op& M, const LF& phi, const LF& psi, double eps, double tol) {
  const GaugeLinks h = randomDirection();
  for (PlusMinus s : {PLUS, MINUS}) {
    GaugeLinks ds;
    M.deriv(ds, phi, psi, s);
    const double fd = centralDifference(M, h, eps, [&](const Op& A) {
      LF chi;
      A(chi, psi, s);
      return reDot(phi, chi, Fenn::rb[1]);
    });
    EXPECT_GT(std::fabs(fd), 0.01);
    EXPECT_NEAR(pairing(ds, h), fd, tol * std::fabs(fd)) << "sign " << s;
  }
}

// Quadratic in the links: the difference is exact up to rounding.
TEST_F(EvenOdd, ConstantDiagonalDerivativeMatchesFiniteDifference) {
  ConstDetOp M(p, &periodic);
  checkSchurDerivative(M, phi, psi, 1e-3, 1e-8);
}

TEST_F(EvenOdd, LinkDependentDiagonalDerivativeMatchesFiniteDifference) {
  EOParams q = p;
  q.a = C(0.08, -0.05);
  q.b = C(-0.06, 0.07);
  LogDetOp M(q, &periodic);
  checkSchurDerivative(M, phi, psi, 1e-5, 1e-7);
}

TEST_F(EvenOdd, FullMatrixDerivativeMatchesFiniteDifference) {
  EOParams q = p;
  q.a = C(0.08, -0.05);
  q.b = C(-0.06, 0.07);
  LogDetOp M(q, &periodic);
  const GaugeLinks h = randomDirection();
  for (PlusMinus s : {PLUS, MINUS}) {
    GaugeLinks ds;
    M.derivUnprecLinOp(ds, phi, psi, s);
    // The full matrix is linear in the links: the difference is exact.
    const double fd = centralDifference(M, h, 1e-3, [&](const LogDetOp& A) {
      LF chi;
      A.unprecLinOp(chi, psi, s);
      return reDot(phi, chi, Fenn::all);
    });
    EXPECT_GT(std::fabs(fd), 0.01);
    EXPECT_NEAR(pairing(ds, h), fd, 1e-8 * std::fabs(fd)) << "sign " << s;
  }
}

// ---- array forms ---------------------------------------------------------------

// Slice n carries the 4-d test operator scaled by (n + 1): the array
// defaults must give, slice by slice, the 4-d defaults of that operator.
class TestEOArray : public Tamrik::EvenOddPrecConstDetLinearOperatorArray<LF, GaugeLinks, GaugeLinks> {
public:
  using Field = Fenn::multi1d<LF>;
  TestEOArray(const EOParams& p, const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>* bc) : M(p, bc) {}
  int size() const override { return 3; }
  const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>& getFermBC() const override { return M.getFermBC(); }
  template <class Block>
  void each(Field& chi, const Field& psi, Tamrik::PlusMinus s, int cb, Block block) const {
    for (int n = 0; n < size(); ++n) {
      LF t;
      (M.*block)(t, psi[n], s);
      chi[n][Fenn::rb[cb]] = Fenn::Real(n + 1.0) * t;
    }
  }
  void evenEvenLinOp(Field& c, const Field& x, Tamrik::PlusMinus s) const override { each(c, x, s, 0, &ConstDetOp::evenEvenLinOp); }
  void evenEvenInvLinOp(Field& c, const Field& x, Tamrik::PlusMinus s) const override {
    for (int n = 0; n < size(); ++n) {
      LF t;
      M.evenEvenInvLinOp(t, x[n], s);
      c[n][Fenn::rb[0]] = Fenn::Real(1.0 / (n + 1.0)) * t;
    }
  }
  void evenOddLinOp(Field& c, const Field& x, Tamrik::PlusMinus s) const override { each(c, x, s, 0, &ConstDetOp::evenOddLinOp); }
  void oddEvenLinOp(Field& c, const Field& x, Tamrik::PlusMinus s) const override { each(c, x, s, 1, &ConstDetOp::oddEvenLinOp); }
  void oddOddLinOp(Field& c, const Field& x, Tamrik::PlusMinus s) const override { each(c, x, s, 1, &ConstDetOp::oddOddLinOp); }
  unsigned long evenOddNFlops() const override { return 3; }
  unsigned long oddEvenNFlops() const override { return 5; }
  unsigned long oddOddNFlops() const override { return 7; }
  unsigned long evenEvenNFlops() const override { return 1000; }
  unsigned long evenEvenInvNFlops() const override { return 11; }
  ConstDetOp M;
};

TEST_F(EvenOdd, ArrayDefaultsRunSliceBySlice) {
  const MaskBC mask(2);
  TestEOArray A(p, &mask);
  EXPECT_EQ(A.nFlops(), 3u + 5u + 7u + 11u);
  Fenn::multi1d<LF> x(3), y(3), full(3);
  for (int n = 0; n < 3; ++n) {
    randomField(x[n], 900 + n);
    randomField(y[n], 950 + n);
  }
  A(y, x, MINUS);
  A.unprecLinOp(full, x, PLUS);
  for (int n = 0; n < 3; ++n) {
    // (n + 1) scales every block, so the Schur complement scales by n + 1 too.
    LF s, m;
    A.M(s, x[n], MINUS);
    A.M.unprecLinOp(m, x[n], PLUS);
    s = Fenn::Real(n + 1.0) * s;
    m = Fenn::Real(n + 1.0) * m;
    double ws = 0, wm = 0;
    for (int i = Fenn::rb[1].start(); i <= Fenn::rb[1].end(); ++i)
      ws = std::fmax(ws, fill_test::maxDiff(y[n].elem(i), s.elem(i)));
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) wm = std::fmax(wm, fill_test::maxDiff(full[n].elem(i), m.elem(i)));
    EXPECT_LT(maxOverNodes(ws), 1e-13);
    EXPECT_LT(maxOverNodes(wm), 1e-13);
    // The even sites keep the caller's values.
    double we = 0;
    for (int i = Fenn::rb[0].start(); i <= Fenn::rb[0].end(); ++i) {
      Fenn::FermionSite want;
      fill_test::fillSite(want, 950 + n, indexOf(coordOf(i)));
      we = std::fmax(we, fill_test::maxDiff(y[n].elem(i), want));
    }
    EXPECT_EQ(maxOverNodes(we), 0.0);
  }
}

} // namespace
