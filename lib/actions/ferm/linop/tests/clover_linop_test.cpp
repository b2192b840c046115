// The clover term and the clover operators against identities an
// independent derivation gives: the dense 12x12 site matrix built from
// hand-written gammas and a clover-leaf field strength computed here, its
// hermiticity and chirality, the Cholesky inverse and log-determinant
// against the dense blocks, coefficient 0 against the Wilson operators,
// gamma_5-hermiticity, gauge covariance, agreement of the even-odd and
// unpreconditioned solutions, and the forces against finite differences.
// Run on 1, 2, 4 and 8 ranks: all comparisons are with grid-independent
// values.

#include <gtest/gtest.h>

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/linop/clover_term_w.h"
#include "actions/ferm/linop/eoprec_clover_linop_w.h"
#include "actions/ferm/linop/eoprec_wilson_linop_w.h"
#include "actions/ferm/linop/unprec_clover_linop_w.h"
#include "actions/ferm/linop/unprec_wilson_linop_w.h"
#include "clover_oracle.h"
#include "operator_setup.h"
#include "op_testing.h"
#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "fenn/lattice.h"
#include "fenn/reduce.h"

#include <sorv.h>

#include <sstream>

#include <cmath>
#include <complex>
#include <vector>

using namespace Fenn;
using namespace physics_test;
using namespace wilson_oracle;
using namespace clover_oracle;
using Tamrik::AnisoParam_t;
using Tamrik::CloverFermActParams;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Tamrik::PlusMinus;
using Tamrik::WilsonFermState;

namespace {


template <class S> double toDouble(const S& r) {
  return r.elem().elem().elem().elem();
}


CloverFermActParams params(const CloverConfig& c) {
  CloverFermActParams p;
  p.Mass = c.w.mass;
  p.clovCoeffR = c.coeffR;
  p.clovCoeffT = c.coeffT;
  p.anisoParam = aniso(c.w);
  return p;
}

bool odd(const Coord& x) {
  return ((x[0] + x[1] + x[2] + x[3]) & 1) == 1;
}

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

struct Case {
  const char* name;
  CloverConfig setup;
};

std::vector<Case> cases() {
  std::vector<Case> v;
  CloverConfig s;
  s.w.gaugeSeed = 41;
  s.w.mass = 0.1;
  s.coeffR = s.coeffT = 1.3;
  v.push_back({"periodic", s});
  s.w.boundary = {1, 1, 1, -1};
  v.push_back({"antiperiodic time", s});
  s.w.aniso = true;
  s.w.xi0 = 2.0;
  s.w.nu = 0.8;
  s.coeffR = 0.9;
  s.coeffT = 1.7;
  v.push_back({"anisotropic, t_dir 3", s});
  s.w.tDir = 1;
  s.w.mass = -0.2;
  v.push_back({"anisotropic, t_dir 1", s});
  return v;
}

struct Ops {
  GaugeLinks u;
  Handle<WilsonFermState> fs;
  Tamrik::FennCloverTerm A;
  Tamrik::UnprecCloverLinOp U;
  Tamrik::EvenOddPrecCloverLinOp E;
  explicit Ops(const CloverConfig& c) {
    gauge(u, c.w);
    make(c);
  }
  Ops(const CloverConfig& c, const GaugeLinks& links) : u(links) { make(c); }
  void make(const CloverConfig& c) {
    fs = state(u, c.w);
    A.create(fs, params(c));
    U.create(fs, params(c));
    E.create(fs, params(c));
  }
};

class CloverOperators : public ::testing::Test {
protected:
  void SetUp() override { useLattice({4, 4, 4, 8}); }
};

// On the unit field the term is diag_mass; its inverse 1/diag_mass and its
// log det 12 log(diag_mass) per even site.
TEST_F(CloverOperators, UnitFieldIsTheMassDiagonal) {
  CloverConfig c;
  c.w.mass = 0.1;
  c.coeffR = c.coeffT = 1.9;
  Ops ops(c);
  LatticeFermion psi, chi = zero;
  randomField(psi, 3);
  ops.A(chi, psi, PLUS);
  const double dm = 4.1;
  EXPECT_LT(relDiffTo(chi, [&](int i) { return add(Spinor{}, get(psi.elem(i)), dm); }), 1e-15);
  Tamrik::FennCloverTerm inv = ops.A;
  inv.choles(0);
  inv.apply(chi, psi, PLUS, 0);
  EXPECT_LT(relDiffTo(chi,
                      [&](int i) {
                        return odd(coordOf(i)) ? add(Spinor{}, get(psi.elem(i)), dm)
                                               : add(Spinor{}, get(psi.elem(i)), 1 / dm);
                      }),
            1e-15);
  const double nEven = 4 * 4 * 4 * 8 / 2;
  EXPECT_NEAR(toDouble(inv.cholesDet(0)), nEven * 12 * std::log(dm), 1e-10);
  EXPECT_NEAR(toDouble(ops.E.logDetEvenEvenLinOp()), nEven * 12 * std::log(dm), 1e-10);
}

// The term equals the dense site matrix; it is hermitian and commutes with
// gamma_5; after the factorisation the even blocks are its inverse and the
// log det the sum over even sites of the dense blocks' log det.
TEST_F(CloverOperators, TermEqualsDenseSiteMatrix) {
  for (const Case& c : cases()) {
    Ops ops(c.setup);
    LatticeFermion psi, chi = zero;
    randomField(psi, 5);
    ops.A(chi, psi, PLUS);
    EXPECT_LT(relDiffTo(chi, [&](int i) { return mul(cloverAt(c.setup, coordOf(i)), get(psi.elem(i))); }),
              1e-12)
        << c.name;
    double herm = 0;
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const Dense a = cloverAt(c.setup, coordOf(i));
      for (int p = 0; p < 12; ++p)
        for (int q = 0; q < 12; ++q) {
          herm = std::fmax(herm, std::abs(a[p][q] - std::conj(a[q][p])));
          // gamma_5 = diag(1, 1, -1, -1): no coupling across chiralities
          if ((p < 6) != (q < 6))
            herm = std::fmax(herm, std::abs(a[p][q]));
        }
    }
    EXPECT_LT(maxOverNodes(herm), 1e-14) << c.name;
    LatticeFermion g5A = zero, Ag5 = zero;
    ops.A(g5A, psi, PLUS);
    g5A = gamma5(g5A);
    ops.A(Ag5, gamma5(psi), PLUS);
    EXPECT_LT(relDiffTo(g5A, [&](int i) { return get(Ag5.elem(i)); }), 1e-14) << c.name;

    Tamrik::FennCloverTerm inv = ops.A;
    inv.choles(0);
    LatticeFermion back = zero, once = zero;
    ops.A.apply(once, psi, PLUS, 0);
    inv.apply(back, once, PLUS, 0);
    EXPECT_LT(relDiffTo(back,
                        [&](int i) { return odd(coordOf(i)) ? Spinor{} : get(psi.elem(i)); }),
              1e-13)
        << c.name;
    double ld = 0;
    for (int i = 0; i < Layout::sitesOnNode(); ++i)
      if (!odd(coordOf(i)))
        ld += logDet(cloverAt(c.setup, coordOf(i)));
    ld = sumOverNodes(ld);
    EXPECT_NEAR(toDouble(inv.cholesDet(0)), ld, 1e-11 * std::fabs(ld)) << c.name;
  }
}

// Coefficient 0: the clover operators are the Wilson operators.
TEST_F(CloverOperators, CoefficientZeroGivesWilson) {
  for (Case c : cases()) {
    c.setup.coeffR = c.setup.coeffT = 0;
    Ops ops(c.setup);
    const Tamrik::UnprecWilsonLinOp W(ops.fs, Real(c.setup.w.mass), aniso(c.setup.w));
    const Tamrik::EvenOddPrecWilsonLinOp WE(ops.fs, Real(c.setup.w.mass), aniso(c.setup.w));
    LatticeFermion psi, a = zero, b = zero;
    randomField(psi, 6);
    for (PlusMinus isign : {PLUS, MINUS}) {
      ops.U(a, psi, isign);
      W(b, psi, isign);
      EXPECT_LT(relDiffTo(a, [&](int i) { return get(b.elem(i)); }), 1e-13) << c.name;
      a = zero;
      b = zero;
      ops.E(a, psi, isign);
      WE(b, psi, isign);
      EXPECT_LT(relDiffTo(a, [&](int i) { return get(b.elem(i)); }), 1e-13) << c.name << " eo";
    }
  }
}

// The unpreconditioned operator site by site: A psi - 1/2 D psi.
TEST_F(CloverOperators, UnpreconditionedEqualsSiteBySiteBuild) {
  for (const Case& c : cases()) {
    Ops ops(c.setup);
    LatticeFermion psi, chi;
    randomField(psi, 7);
    auto psiAt = [](const Coord& x) { return spinorAt(7, x); };
    for (PlusMinus isign : {PLUS, MINUS}) {
      ops.U(chi, psi, isign);
      EXPECT_LT(relDiffTo(chi,
                          [&](int i) {
                            const Coord x = coordOf(i);
                            Spinor r = applyM(c.setup.w, psiAt, x, isign);
                            r = add(r, psiAt(x), -c.setup.w.fact());
                            return add(r, mul(cloverAt(c.setup, x), psiAt(x)));
                          }),
                1e-12)
          << c.name;
      // The full matrix from the even-odd blocks is the same operator.
      LatticeFermion full;
      ops.E.unprecLinOp(full, psi, isign);
      EXPECT_LT(relDiffTo(full, [&](int i) { return get(chi.elem(i)); }), 1e-13) << c.name;
    }
  }
}

TEST_F(CloverOperators, Gamma5HermiticityAndGaugeCovariance) {
  for (const Case& c : cases()) {
    Ops ops(c.setup);
    LatticeFermion phi, psi;
    randomField(phi, 11);
    randomField(psi, 12);
    LatticeFermion phiO = zero, psiO = zero;
    phiO[rb[1]] = phi;
    psiO[rb[1]] = psi;
    for (int which = 0; which < 2; ++which) {
      const Tamrik::LinearOperator<LatticeFermion>& M =
          which == 0 ? static_cast<const Tamrik::LinearOperator<LatticeFermion>&>(ops.U) : ops.E;
      const LatticeFermion& a = which == 0 ? phi : phiO;
      const LatticeFermion& b = which == 0 ? psi : psiO;
      LatticeFermion mPlus = zero, mMinus = zero, g5Mg5 = zero;
      M(mMinus, a, MINUS);
      M(g5Mg5, gamma5(a), PLUS);
      g5Mg5 = gamma5(g5Mg5);
      EXPECT_LT(relDiffTo(mMinus, [&](int i) { return get(g5Mg5.elem(i)); }), 1e-13)
          << c.name << " " << which;
      M(mPlus, b, PLUS);
      const C lhs = inner(a, mPlus), rhs = std::conj(inner(b, mMinus));
      EXPECT_LT(std::abs(lhs - rhs), 1e-13 * std::abs(lhs)) << c.name << " " << which;
    }
    GaugeLinks ug;
    transformLinks(ug, ops.u, 77);
    Ops opsg(c.setup, ug);
    LatticeFermion psig, chi = zero, chig = zero, want;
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

// Plain CG on M^dag M from zero, written here (the test's own reference).
template <class Op>
int cgNormal(const Op& M, LatticeFermion& x, const LatticeFermion& b, const OrderedSubset& s,
             double rsd) {
  LatticeFermion r, p, mp, mmp, rhs;
  M(rhs, b, MINUS);
  x[s] = zero;
  r[s] = rhs;
  p[s] = r;
  double cp = toDouble(norm2(r, s));
  const double target = rsd * rsd * cp;
  for (int k = 1; k <= 2000; ++k) {
    M(mp, p, PLUS);
    M(mmp, mp, MINUS);
    const double a = cp / toDouble(norm2(mp, s));
    x[s] = x + Real(a) * p;
    r[s] = r - Real(a) * mmp;
    const double c = toDouble(norm2(r, s));
    if (c < target)
      return k;
    p[s] = r + Real(c / cp) * p;
    cp = c;
  }
  return -1;
}

// The even-odd solve with the even sites rebuilt equals the unpreconditioned
// solve.
TEST_F(CloverOperators, EvenOddAndUnpreconditionedPropagatorsAgree) {
  const Case c = cases()[1];
  Ops ops(c.setup);
  LatticeFermion chi, psiU = zero, psiE = zero, t1, t2, src;
  randomField(chi, 31);
  ASSERT_GT(cgNormal(ops.U, psiU, chi, all, 1e-12), 0);
  // odd source chi_o - M_oe M_ee^-1 chi_e
  ops.E.evenEvenInvLinOp(t1, chi, PLUS);
  ops.E.oddEvenLinOp(t2, t1, PLUS);
  src[rb[1]] = chi - t2;
  ASSERT_GT(cgNormal(ops.E, psiE, src, rb[1], 1e-12), 0);
  ops.E.evenOddLinOp(t1, psiE, PLUS);
  t2[rb[0]] = chi - t1;
  ops.E.evenEvenInvLinOp(psiE, t2, PLUS);
  EXPECT_LT(relDiff(psiE, psiU), 1e-9);
  LatticeFermion r;
  ops.U(r, psiU, PLUS);
  r = r - chi;
  EXPECT_LT(std::sqrt(toDouble(norm2(r)) / toDouble(norm2(chi))), 1e-10);
}

// d/de Re <chi, M[U + e B] psi> = Re sum tr(B (F(chi, psi, PLUS) + F(psi, chi,
// MINUS))); d/de log det A_ee[U + e B] = 2 Re sum tr(B F_logdet). Central
// differences of a polynomial in e: error of order e^2.
TEST_F(CloverOperators, ForcesAgreeWithFiniteDifference) {
  for (const Case& c : cases()) {
    GaugeLinks u, b(4);
    gauge(u, c.setup.w);
    for (int mu = 0; mu < 4; ++mu)
      randomField(b[mu], 200 + static_cast<std::uint64_t>(mu));
    const GaugeLinks braw = seenShift(b, c.setup.w);
    LatticeFermion chi, psi;
    randomField(chi, 21);
    randomField(psi, 22);
    LatticeFermion chiO = zero, psiO = zero;
    chiO[rb[1]] = chi;
    psiO[rb[1]] = psi;
    const double eps = 1e-4;
    auto linksAt = [&](double e) {
      GaugeLinks v(4);
      for (int mu = 0; mu < 4; ++mu)
        v[mu] = u[mu] + Real(e) * braw[mu];
      return v;
    };
    auto trB = [&](const GaugeLinks& f) { return traceWith(b, f); };
    for (int which = 0; which < 3; ++which) {
      const LatticeFermion& x = which == 0 ? chi : chiO;
      const LatticeFermion& y = which == 0 ? psi : psiO;
      auto f = [&](double e) {
        Ops o(c.setup, linksAt(e));
        if (which == 2)
          return toDouble(o.E.logDetEvenEvenLinOp());
        LatticeFermion r = zero;
        if (which == 0)
          o.U(r, y, PLUS);
        else
          o.E(r, y, PLUS);
        return inner(x, r).real();
      };
      const double fd = (f(eps) - f(-eps)) / (2 * eps);
      Ops o(c.setup, u);
      GaugeLinks f1, f2;
      double an = 0;
      if (which == 0) {
        o.U.deriv(f1, x, y, PLUS);
        o.U.deriv(f2, y, x, MINUS);
        an = trB(f1) + trB(f2);
      } else if (which == 1) {
        o.E.deriv(f1, x, y, PLUS);
        o.E.deriv(f2, y, x, MINUS);
        an = trB(f1) + trB(f2);
      } else {
        o.E.derivLogDetEvenEvenLinOp(f1, PLUS);
        an = 2 * trB(f1);
      }
      EXPECT_NEAR(fd, an, 1e-6 * std::fabs(an)) << c.name << " " << which;
    }
  }
}

} // namespace

namespace {

// The XML form of one site's record: 12 diagonal and 30 off-diagonal
// entries, block 0 first.
TEST_F(CloverOperators, SiteRecordXml) {
  CloverConfig c;
  c.w.gaugeSeed = 41;
  Ops ops(c);
  XMLBufferWriter out;
  Tamrik::write(out, "Site", ops.A.site(0));
  std::istringstream is(out.printCurrentContext());
  XMLReader in(is);
  EXPECT_EQ(in.count("/Site/PrimClovTriang/Diag/elem"), 12);
  EXPECT_EQ(in.count("/Site/PrimClovTriang/Offd/elem"), 30);
  double d = 0;
  read(in, "/Site/PrimClovTriang/Diag/elem[1]", d);
  // The reader answers with the primary node's text, written from its site 0.
  if (Layout::nodeNumber() == 0) {
    EXPECT_NEAR(d, ops.A.site(0).diag[0][0], 1e-12 * std::fabs(d));
  }
}

} // namespace
