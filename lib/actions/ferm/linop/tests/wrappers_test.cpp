// The operator wrappers against a test operator whose dense action the test
// knows site by site: the test operator itself and its adjoint, M^dag M (with
// its derivative against a finite difference), the scaled operator, gamma_5
// times M, and the array forms.

#include <gtest/gtest.h>

#include <functional>

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/lgherm.h"
#include "actions/ferm/linop/lmdagm.h"
#include "actions/ferm/linop/lopscl.h"
#include "op_testing.h"

using namespace op_test;
using Tamrik::Handle;
using Tamrik::LinearOperator;

namespace {

const Tamrik::PeriodicFermBC<LF, GaugeLinks, GaugeLinks> periodic;

class Wrappers : public ::testing::Test, protected OnLattice {
protected:
  void SetUp() override {
    randomField(psi, 101);
    randomField(phi, 102);
  }
  HopParams p;
  LF psi, phi;
  static constexpr std::uint64_t psiSeed = 101;
  static constexpr std::uint64_t phiSeed = 102;
  std::function<Spinor(const Coord&)> psiAt = [](const Coord& x) { return spinorAt(psiSeed, x); };
};

TEST_F(Wrappers, TestOperatorMatchesItsDenseActionAndAdjoint) {
  TestHopOp M(p, Fenn::all, &periodic);
  for (PlusMinus s : {PLUS, MINUS}) {
    LF chi;
    M(chi, psi, s);
    EXPECT_LT(worstOn(chi, Fenn::all, [&](const Coord& x) { return hopOracle(p, x, psiAt, s); }), 1e-13);
  }
  // <phi, M psi> = conj <psi, M^dag phi>.
  LF Mpsi, Mdphi;
  M(Mpsi, psi, PLUS);
  M(Mdphi, phi, MINUS);
  const C a = cDot(phi, Mpsi, Fenn::all);
  const C b = std::conj(cDot(psi, Mdphi, Fenn::all));
  EXPECT_LT(std::abs(a - b), 1e-11 * std::abs(a));
}

TEST_F(Wrappers, MdagMIsTheAdjointAfterTheOperatorForEitherSign) {
  Tamrik::MdagMLinOp<LF> H(new TestHopOp(p, Fenn::all, &periodic, 7));
  EXPECT_EQ(H.nFlops(), 14u);
  EXPECT_EQ(&H.subset(), &Fenn::all);
  auto Mpsi = [&](const Coord& x) { return hopOracle(p, x, psiAt, PLUS); };
  LF plus, minus;
  H(plus, psi, PLUS);
  H(minus, psi, MINUS);
  EXPECT_TRUE(allNodes(fill_test::sameBits(plus, minus)));
  EXPECT_LT(worstOn(plus, Fenn::all, [&](const Coord& x) { return hopOracle(p, x, Mpsi, MINUS); }), 1e-12);
  // Hermitian: <phi, H psi> = conj <psi, H phi>, and <psi, H psi> real positive.
  LF Hphi;
  H(Hphi, phi, PLUS);
  const C a = cDot(phi, plus, Fenn::all);
  const C b = std::conj(cDot(psi, Hphi, Fenn::all));
  EXPECT_LT(std::abs(a - b), 1e-11 * std::abs(a));
  const C n = cDot(psi, plus, Fenn::all);
  EXPECT_GT(n.real(), 0);
  EXPECT_LT(std::abs(n.imag()), 1e-11 * n.real());
}

// d Re <chi, M^dag M psi> / dV against the central difference, which is exact
// for this function (quadratic in V) up to rounding.
TEST_F(Wrappers, DiffMdagMDerivativeMatchesFiniteDifference) {
  TestHopOp* inner = new TestHopOp(p, Fenn::all, &periodic, 3);
  Tamrik::DiffMdagMLinOp<LF, GaugeLinks, GaugeLinks> H(inner);
  EXPECT_EQ(&H.getFermBC(), &periodic);
  EXPECT_EQ(H.nFlops(), 6u);
  GaugeLinks ds;
  H.deriv(ds, phi, psi, MINUS);
  GaugeLinks h(4);
  for (int mu = 0; mu < 4; ++mu) randomField(h[mu], 200 + mu);
  const double analytic = pairing(ds, h);

  const Fenn::LatticeColorMatrix v0 = inner->getV();
  const double eps = 1e-3;
  auto f = [&](double e) {
    Fenn::LatticeColorMatrix v;
    v = v0 + Fenn::Real(e) * h[p.mu];
    inner->setV(v);
    LF chi;
    H(chi, psi, PLUS);
    return reDot(phi, chi, Fenn::all);
  };
  const double fd = (f(eps) - f(-eps)) / (2 * eps);
  inner->setV(v0);
  EXPECT_NEAR(analytic, fd, 1e-8 * std::fabs(fd));
  EXPECT_GT(std::fabs(fd), 1.0);
}

TEST_F(Wrappers, ScaledOperatorScalesOnItsSubsetOnly) {
  for (const double s : {2.5, 0.0, 1.0}) {
    Tamrik::lopscl<LF, Fenn::Real> S(new TestHopOp(p, Fenn::rb[1], &periodic, 5), Fenn::Real(s));
    EXPECT_EQ(S.nFlops(), 5u + 24u);
    for (PlusMinus sign : {PLUS, MINUS}) {
      LF chi;
      randomField(chi, 300);
      S(chi, psi, sign);
      EXPECT_LT(worstOn(chi, Fenn::rb[1], [&](const Coord& x) { return C(s) * hopOracle(p, x, psiAt, sign); }),
                1e-13);
      // The even sites are not A's: they keep what the caller had there.
      EXPECT_EQ(worstOn(chi, Fenn::rb[0], [&](const Coord& x) { return spinorAt(300, x); }), 0.0);
    }
  }
}

TEST_F(Wrappers, Gamma5TimesOperatorIgnoresTheSign) {
  Tamrik::lgherm<LF> G(new TestHopOp(p, Fenn::all, &periodic, 9));
  EXPECT_EQ(G.nFlops(), 9u);
  LF plus, minus;
  G(plus, psi, PLUS);
  G(minus, psi, MINUS);
  EXPECT_TRUE(allNodes(fill_test::sameBits(plus, minus)));
  EXPECT_LT(worstOn(plus, Fenn::all, [&](const Coord& x) { return g5(hopOracle(p, x, psiAt, PLUS)); }), 1e-13);
}

// ---- array forms ---------------------------------------------------------------

// chi[n] = M psi[n] + y psi[n + 1 mod N] (M^dag and conj(y) psi[n - 1] for
// MINUS): a five-dimensional operator built from the validated 4-d one.
class TestArrayOp : public Tamrik::LinearOperatorArray<LF> {
public:
  using LinearOperatorArray<LF>::operator();
  TestArrayOp(const HopParams& p, int n_, C y_) : M(p, Fenn::all, &periodic, 4), n(n_), y(y_) {}
  int size() const override { return n; }
  void operator()(Fenn::multi1d<LF>& chi, const Fenn::multi1d<LF>& psi, PlusMinus s) const override {
    for (int k = 0; k < n; ++k) {
      LF t;
      M(t, psi[k], s);
      const int other = s == PLUS ? (k + 1) % n : (k + n - 1) % n;
      const C c = s == PLUS ? y : std::conj(y);
      const Fenn::Complex cc = Fenn::cmplx(Fenn::Real(c.real()), Fenn::Real(c.imag()));
      chi[k] = t + cc * psi[other];
    }
  }
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  unsigned long nFlops() const override { return 11; }
  TestHopOp M;
  int n;
  C y;
};

Fenn::multi1d<LF> randomArray(int n, std::uint64_t seed) {
  Fenn::multi1d<LF> a(n);
  for (int k = 0; k < n; ++k) randomField(a[k], seed + k);
  return a;
}

double worstArray(const Fenn::multi1d<LF>& a, const Fenn::multi1d<LF>& b) {
  double w = 0;
  for (int k = 0; k < a.size(); ++k) w = std::fmax(w, relDiff(a[k], b[k]));
  return w;
}

TEST_F(Wrappers, ArrayFormsAgreeWithTheArrayOperator) {
  const int N = 4;
  const Fenn::multi1d<LF> x = randomArray(N, 400);
  const Fenn::multi1d<LF> w = randomArray(N, 500);
  Handle<const Tamrik::LinearOperatorArray<LF>> A(new TestArrayOp(p, N, C(0.3, -0.6)));
  Fenn::multi1d<LF> Ax(N), AdAx(N);
  (*A)(Ax, x, PLUS);
  (*A)(AdAx, Ax, MINUS);

  // The array operator's own adjoint: <w, A x> = conj <x, A^dag w>.
  Fenn::multi1d<LF> Adw(N);
  (*A)(Adw, w, MINUS);
  C lhs = 0, rhs = 0;
  for (int k = 0; k < N; ++k) {
    lhs += cDot(w[k], Ax[k], Fenn::all);
    rhs += std::conj(cDot(x[k], Adw[k], Fenn::all));
  }
  EXPECT_LT(std::abs(lhs - rhs), 1e-11 * std::abs(lhs));

  Tamrik::MdagMLinOpArray<LF> H(A);
  EXPECT_EQ(H.size(), N);
  EXPECT_EQ(H.nFlops(), 22u);
  Fenn::multi1d<LF> Hx(N), Hx2(N);
  H(Hx, x, PLUS);
  H(Hx2, x, MINUS);
  EXPECT_LT(worstArray(Hx, AdAx), 1e-15);
  EXPECT_LT(worstArray(Hx2, AdAx), 1e-15);

  Tamrik::lopsclArray<LF, Fenn::Real> S(A, Fenn::Real(-1.5));
  Fenn::multi1d<LF> Sx(N), want(N);
  S(Sx, x, MINUS);
  (*A)(want, x, MINUS);
  for (int k = 0; k < N; ++k) want[k] = Fenn::Real(-1.5) * want[k];
  EXPECT_LT(worstArray(Sx, want), 1e-15);

  // gamma_5 R A: slice n from slice N - 1 - n of A x, for either sign.
  Tamrik::lg5RHermArray<LF> G(A);
  Fenn::multi1d<LF> Gx(N), Gx2(N);
  G(Gx, x, PLUS);
  G(Gx2, x, MINUS);
  double worst = 0;
  for (int k = 0; k < N; ++k) {
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Spinor got = getSpinor(Gx[k].elem(i));
      const Spinor want5 = g5(getSpinor(Ax[N - 1 - k].elem(i)));
      for (int j = 0; j < 12; ++j) worst = std::fmax(worst, std::abs(got[j] - want5[j]));
    }
  }
  EXPECT_EQ(maxOverNodes(worst), 0.0);
  EXPECT_TRUE(allNodes(fill_test::sameBits(Gx[1], Gx2[1])));
}

// With one slice the reflection is the identity: gamma_5 A.
TEST_F(Wrappers, ReflectedFormOfOneSliceIsGamma5A) {
  Handle<const Tamrik::LinearOperatorArray<LF>> A(new TestArrayOp(p, 1, C(0.0, 0.0)));
  Tamrik::lg5RHermArray<LF> G(A);
  Fenn::multi1d<LF> x(1), Gx(1);
  x[0] = psi;
  G(Gx, x, PLUS);
  EXPECT_LT(worstOn(Gx[0], Fenn::all, [&](const Coord& c) { return g5(hopOracle(p, c, psiAt, PLUS)); }), 1e-13);
}

} // namespace
