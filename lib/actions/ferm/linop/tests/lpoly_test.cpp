// The Chebyshev polynomial operator against an operator of known spectrum
// (a site-diagonal weight w(x), so K = w^2 site by site): the residual
// polynomial 1 - lambda p(lambda) stays within 1/T_(n+1)(sigma1), computed
// here from its closed form; the product form applyA(MINUS) after
// applyA(PLUS) is the same polynomial, also for a Wilson operator; degrees
// are raised to powers of two. Run on 1 and 4 ranks.

#include <gtest/gtest.h>

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/lpoly.h"
#include "actions/ferm/linop/unprec_wilson_linop_w.h"
#include "fenn/lattice.h"
#include "fenn/reduce.h"
#include "physics_fixture.h"

#include <cmath>

#pragma GCC diagnostic ignored "-Wuse-after-free"

using namespace Fenn;
using namespace physics_test;
using namespace Tamrik;

namespace {

using DiffOp = DiffLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>;
using Poly = lpoly<LatticeFermion, GaugeLinks, GaugeLinks>;

// w(x) in [a, b] from the global site index.
double weight(const Coord& x, double a, double b) {
  const double t = static_cast<double>(indexOf(x) % 97) / 96.0;
  return a + (b - a) * t;
}

class Diagonal : public UnprecLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  Diagonal(double a, double b) : lo(a), hi(b) {}
  void operator()(LatticeFermion& chi, const LatticeFermion& psi, PlusMinus) const override {
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const double w = weight(coordOf(i), lo, hi);
      const double* p = reinterpret_cast<const double*>(&psi.elem(i));
      double* c = reinterpret_cast<double*>(&chi.elem(i));
      for (int k = 0; k < 24; ++k)
        c[k] = w * p[k];
    }
  }
  const WilsonFermBC& getFermBC() const override { return bc; }

private:
  double lo, hi;
  PeriodicFermBC<LatticeFermion, GaugeLinks, GaugeLinks> bc;
};

double rel(const LatticeFermion& a, const LatticeFermion& b) {
  const LatticeFermion d = a - b;
  return std::sqrt(norm2(d).elem().elem().elem().elem() / norm2(b).elem().elem().elem().elem());
}

class Chebyshev : public ::testing::Test {
protected:
  void SetUp() override { useLattice({4, 4, 4, 8}); }
};

TEST_F(Chebyshev, ResidualPolynomialWithinItsBound) {
  const double lo = 0.05, hi = 3.0; // spectrum of K = w^2
  Handle<const DiffOp> M(new Diagonal(std::sqrt(lo), std::sqrt(hi)));
  for (int degree : {4, 8, 16}) {
    const Poly p(M, degree, Real(lo), Real(hi));
    LatticeFermion psi, chi;
    randomField(psi, 7);
    p(chi, psi, PLUS);
    const double sigma1 = (hi + lo) / (hi - lo);
    const double bound = 1 / std::cosh((degree + 1) * std::acosh(sigma1));
    EXPECT_NEAR(p.residualBound(), bound, 1e-14);
    double worst = 0;
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const double w = weight(coordOf(i), std::sqrt(lo), std::sqrt(hi));
      const double* a = reinterpret_cast<const double*>(&psi.elem(i));
      const double* c = reinterpret_cast<const double*>(&chi.elem(i));
      for (int k = 0; k < 24; ++k)
        worst = std::fmax(worst, std::fabs(a[k] - w * w * c[k]) / std::fabs(a[k]));
    }
    worst = maxOverNodes(worst);
    EXPECT_LE(worst, bound * (1 + 1e-8)) << degree;
    EXPECT_GT(worst, 0.1 * bound) << degree; // the bound is sharp
  }
}

TEST_F(Chebyshev, ProductFormIsThePolynomial) {
  GaugeLinks u;
  randomGauge(u, 5, 0.3);
  Handle<WilsonFermBC> bc(new PeriodicFermBC<LatticeFermion, GaugeLinks, GaugeLinks>);
  const Handle<WilsonFermState> fs(new SimpleFermState<LatticeFermion, GaugeLinks, GaugeLinks>(bc, u));
  Handle<const DiffOp> W(new UnprecWilsonLinOp(fs, Real(0.3)));
  Handle<const DiffOp> D(new Diagonal(0.4, 1.6));
  for (const Handle<const DiffOp>* m : {&D, &W}) {
    const Poly p(*m, 8, Real(0.1), Real(6.0));
    LatticeFermion psi, a, b, c;
    randomField(psi, 9);
    p(a, psi, PLUS);
    p.applyA(b, psi, PLUS);
    p.applyA(c, b, MINUS);
    EXPECT_LT(rel(c, a), 1e-10);
  }
  // Degree 5 becomes 8; degree 1 has an empty PLUS half.
  EXPECT_EQ(Poly(D, 5, Real(0.1), Real(6.0)).getDegree(), 8);
  const Poly one(D, 1, Real(0.1), Real(6.0));
  LatticeFermion psi, b;
  randomField(psi, 10);
  one.applyA(b, psi, PLUS);
  EXPECT_EQ(rel(b, psi), 0.0);
}

} // namespace

namespace {

// d/de Re <chi, p(K[U + e B]) psi> against the polynomial's force (central
// difference; p(K) is a polynomial in e, so the error is of order e^2).
TEST_F(Chebyshev, ForceAgreesWithFiniteDifference) {
  GaugeLinks u, b(4);
  randomGauge(u, 5, 0.3);
  for (int mu = 0; mu < 4; ++mu)
    randomField(b[mu], 300 + static_cast<std::uint64_t>(mu));
  LatticeFermion chi, psi;
  randomField(chi, 31);
  randomField(psi, 32);
  auto poly = [&](const GaugeLinks& v) {
    Handle<WilsonFermBC> bc(new PeriodicFermBC<LatticeFermion, GaugeLinks, GaugeLinks>);
    const Handle<WilsonFermState> fs(
        new SimpleFermState<LatticeFermion, GaugeLinks, GaugeLinks>(bc, v));
    return Poly(Handle<const DiffOp>(new UnprecWilsonLinOp(fs, Real(0.3))), 4, Real(0.1),
                Real(6.0));
  };
  auto f = [&](double e) {
    GaugeLinks v(4);
    for (int mu = 0; mu < 4; ++mu)
      v[mu] = u[mu] + Real(e) * b[mu];
    LatticeFermion r;
    poly(v)(r, psi, PLUS);
    return innerProduct(chi, r).elem().elem().elem().real();
  };
  const double eps = 1e-4;
  const double fd = (f(eps) - f(-eps)) / (2 * eps);
  const Poly p = poly(u);
  GaugeLinks f1, f2;
  p.deriv(f1, chi, psi, PLUS);
  p.deriv(f2, psi, chi, PLUS);
  double s = 0;
  for (int mu = 0; mu < 4; ++mu) {
    const LatticeComplex t = trace(b[mu] * (f1[mu] + f2[mu]));
    s += sum(t).elem().elem().elem().real();
  }
  EXPECT_NEAR(fd, s, 1e-6 * std::fabs(s));

  // The preconditioned operator g5 M Pol g5 M, Pol built on the same M.
  using Prec = PolyPrec<LatticeFermion, GaugeLinks, GaugeLinks>;
  auto prec = [&](const GaugeLinks& v) {
    Handle<WilsonFermBC> bc(new PeriodicFermBC<LatticeFermion, GaugeLinks, GaugeLinks>);
    const Handle<WilsonFermState> fs(
        new SimpleFermState<LatticeFermion, GaugeLinks, GaugeLinks>(bc, v));
    Handle<const DiffOp> M(new UnprecWilsonLinOp(fs, Real(0.3)));
    Handle<const DiffOp> P(new Poly(M, 4, Real(0.1), Real(6.0)));
    return Prec(M, P);
  };
  auto g = [&](double e) {
    GaugeLinks v(4);
    for (int mu = 0; mu < 4; ++mu)
      v[mu] = u[mu] + Real(e) * b[mu];
    LatticeFermion r;
    prec(v)(r, psi, PLUS);
    return innerProduct(chi, r).elem().elem().elem().real();
  };
  const double gd = (g(eps) - g(-eps)) / (2 * eps);
  const Prec q = prec(u);
  q.deriv(f1, chi, psi, PLUS);
  q.deriv(f2, psi, chi, PLUS);
  double t = 0;
  for (int mu = 0; mu < 4; ++mu) {
    const LatticeComplex z = trace(b[mu] * (f1[mu] + f2[mu]));
    t += sum(z).elem().elem().elem().real();
  }
  EXPECT_NEAR(gd, t, 1e-6 * std::fabs(t));
}

} // namespace
