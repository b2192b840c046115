// The even-odd and unpreconditioned five-dimensional domain-wall operators
// against identities an independent derivation gives: the matrix built site
// by site from its formula (dwf_oracle.h), the inverse of the diagonal
// block, the adjoint of every block, gamma_5 R-hermiticity (R the
// reflection s -> N5-1-s), gauge covariance under a random transformation,
// the even-odd solve against the unpreconditioned one, the forces against a
// finite difference, and the flop counts. Run on 1, 2, 4 and 8 ranks: every
// comparison is with grid-independent values.

#include <gtest/gtest.h>

#include "actions/ferm/invert/invcg2_array.h"
#include "actions/ferm/linop/eoprec_dwf_linop_array_w.h"
#include "actions/ferm/linop/unprec_dwf_linop_array_w.h"
#include "dwf_oracle.h"
#include "fenn/lattice.h"
#include "fenn/spin_project.h"
#include "operator_setup.h"

#include <sorv.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

using namespace Fenn;
using namespace physics_test;
using namespace dwf_oracle;
using Tamrik::AnisoParam_t;
using Tamrik::EvenOddPrecDWLinOpArray;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Tamrik::PlusMinus;
using Tamrik::UnprecDWLinOpArray;
using Tamrik::WilsonFermState;

namespace {

using Field5 = multi1d<LatticeFermion>;

// Both operators of one configuration on its gauge field (or on links
// given).
struct Operators {
  GaugeLinks u;
  Handle<WilsonFermState> fs;
  std::unique_ptr<UnprecDWLinOpArray> U;
  std::unique_ptr<EvenOddPrecDWLinOpArray> E;
  explicit Operators(const DWConfig& c) {
    gauge(u, c.wilson);
    make(c);
  }
  Operators(const DWConfig& c, const GaugeLinks& links) : u(links) { make(c); }
  void make(const DWConfig& c) {
    fs = state(u, c.wilson);
    U = std::make_unique<UnprecDWLinOpArray>(fs, Real(c.overMass), Real(c.mq), c.n5,
                                             aniso(c.wilson));
    E = std::make_unique<EvenOddPrecDWLinOpArray>(fs, Real(c.overMass), Real(c.mq), c.n5,
                                                  aniso(c.wilson));
  }
};

std::uint64_t sliceSeed(std::uint64_t seed, int s) {
  return seed * 1000 + static_cast<std::uint64_t>(s);
}

Field5 random5(int n5, std::uint64_t seed) {
  Field5 f(n5);
  for (int s = 0; s < n5; ++s)
    randomField(f[s], sliceSeed(seed, s));
  return f;
}

Slices slicesOf(std::uint64_t seed) {
  return [seed](int s, const Coord& x) { return spinorAt(sliceSeed(seed, s), x); };
}

bool odd(const Coord& x) {
  return ((x[0] + x[1] + x[2] + x[3]) & 1) == 1;
}

// The field restricted to checkerboard cb (zero on the other).
Field5 on(const Field5& f, int cb) {
  Field5 r(f.size());
  for (int s = 0; s < f.size(); ++s) {
    r[s] = zero;
    r[s][rb[cb]] = f[s];
  }
  return r;
}

// Largest relative site-wise difference over the slices (collective).
template <class F> double relDiff5(const Field5& got, const F& want) {
  double worst = 0;
  for (int s = 0; s < got.size(); ++s)
    worst = std::fmax(worst, relDiffTo(got[s], [&](int i) { return want(s, i); }));
  return worst;
}

double relDiff5(const Field5& got, const Field5& want) {
  return relDiff5(got, [&](int s, int i) { return get(want[s].elem(i)); });
}

// <a, b> over all slices and sites, summed by the test (collective).
C inner5(const Field5& a, const Field5& b) {
  C z = 0;
  for (int s = 0; s < a.size(); ++s)
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const Spinor x = get(a[s].elem(i)), y = get(b[s].elem(i));
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          z += std::conj(x[sp][c]) * y[sp][c];
    }
  double w[2] = {z.real(), z.imag()};
  Sorv_sum_double_array(w, 2);
  return C(w[0], w[1]);
}

// g5 R f: slice s of the result is g5 f_{N5-1-s}.
Field5 gamma5R(const Field5& f) {
  const int n = f.size();
  Field5 r(n);
  for (int s = 0; s < n; ++s)
    for (int i = 0; i < Layout::sitesOnNode(); ++i)
      put(r[s].elem(i), spinMul(gammaMatrix(4), get(f[n - 1 - s].elem(i))));
  return r;
}

std::vector<DWConfig> cases() {
  std::vector<DWConfig> v;
  Config w;
  w.gaugeSeed = 41;
  v.push_back({"periodic, N5 4", w, 1.8, 0.1, 4});
  v.push_back({"periodic, N5 2, m_q 0", w, 1.4, 0.0, 2});
  w.boundary = {1, 1, 1, -1};
  v.push_back({"antiperiodic time, N5 3", w, 1.6, 0.35, 3});
  w.aniso = true;
  w.xi0 = 2.0;
  w.nu = 0.8;
  v.push_back({"anisotropic, t_dir 3, N5 5", w, 1.2, 0.05, 5});
  w.tDir = 1;
  v.push_back({"anisotropic, t_dir 1, N5 2", w, 1.7, 0.2, 2});
  return v;
}

class DWOperators : public ::testing::Test {
protected:
  void SetUp() override { useLattice({4, 4, 4, 8}); }
};

TEST_F(DWOperators, UnpreconditionedEqualsSiteBySiteBuild) {
  for (const DWConfig& c : cases()) {
    const Operators ops(c);
    const Field5 psi = random5(c.n5, 7);
    const Slices psiAt = slicesOf(7);
    for (PlusMinus isign : {PLUS, MINUS}) {
      Field5 chi;
      (*ops.U)(chi, psi, isign);
      ASSERT_EQ(chi.size(), c.n5);
      EXPECT_LT(
          relDiff5(chi, [&](int s, int i) { return applyDW(c, psiAt, s, coordOf(i), isign); }),
          1e-12)
          << c.name << " sign " << isign;
      // The full matrix assembled from the even-odd blocks is the same.
      Field5 full;
      ops.E->unprecLinOp(full, psi, isign);
      EXPECT_LT(
          relDiff5(full, [&](int s, int i) { return applyDW(c, psiAt, s, coordOf(i), isign); }),
          1e-12)
          << c.name << " from the blocks, sign " << isign;
      EXPECT_LT(relDiff5(full, chi), 1e-14) << c.name << " sign " << isign;
    }
  }
}

// The Schur complement on the odd sites from the oracle: with psi on the odd
// sites only, M_eo psi is (M psi) on the even sites and M_oo psi is (M psi)
// on the odd ones; M_ee^-1 (checked in DiagonalInverse) and the
// unpreconditioned operator (checked against the oracle above) give
// M_oe M_ee^-1 M_eo psi as the odd sites of M applied to an even field.
TEST_F(DWOperators, SchurComplementEqualsBlocksOfTheSiteBySiteBuild) {
  for (const DWConfig& c : cases()) {
    const Operators ops(c);
    const EvenOddPrecDWLinOpArray& E = *ops.E;
    const Field5 psi = on(random5(c.n5, 8), 1);
    const Field5 garbage = random5(c.n5, 9);
    const Slices psiOdd = [](int s, const Coord& x) {
      return odd(x) ? spinorAt(sliceSeed(8, s), x) : Spinor{};
    };
    for (PlusMinus isign : {PLUS, MINUS}) {
      // t = M_eo psi (even sites of M psi_odd), u = M_ee^-1 t, then
      // chi_o = M_oo psi - M_oe u (odd sites of M psi_odd and of M u_even).
      Field5 t(c.n5), inv;
      for (int s = 0; s < c.n5; ++s)
        for (int i = 0; i < Layout::sitesOnNode(); ++i)
          put(t[s].elem(i), odd(coordOf(i)) ? Spinor{} : applyDW(c, psiOdd, s, coordOf(i), isign));
      E.evenEvenInvLinOp(inv, t, isign);
      const Field5 invE = on(inv, 0);
      Field5 mu;
      ops.U->operator()(mu, invE, isign);
      Field5 chi = garbage;
      E(chi, psi, isign);
      EXPECT_LT(relDiff5(chi,
                         [&](int s, int i) {
                           const Coord x = coordOf(i);
                           if (!odd(x))
                             return get(garbage[s].elem(i));
                           return add(applyDW(c, psiOdd, s, x, isign), get(mu[s].elem(i)), -1.0);
                         }),
                1e-12)
          << c.name << " sign " << isign;
    }
  }
}

// applyDiagInv undoes applyDiag and the reverse, on the checkerboard
// written, for N5 = 2 (no forward sweep) and more, m_q zero and not.
TEST_F(DWOperators, DiagonalInverse) {
  for (int n5 : {2, 3, 8}) {
    for (double mq : {0.0, 0.3, 1.7}) {
      DWConfig c{"diag", Config{}, 1.8, mq, n5};
      c.wilson.gaugeSeed = 42;
      const Operators ops(c);
      const EvenOddPrecDWLinOpArray& E = *ops.E;
      const Field5 psi = random5(n5, 10);
      for (int cb = 0; cb < 2; ++cb)
        for (PlusMinus isign : {PLUS, MINUS}) {
          Field5 a, b, a2, b2;
          E.applyDiag(a, psi, isign, cb);
          E.applyDiagInv(b, a, isign, cb);
          E.applyDiagInv(a2, psi, isign, cb);
          E.applyDiag(b2, a2, isign, cb);
          const Field5 want = on(psi, cb);
          EXPECT_LT(relDiff5(on(b, cb), want), 1e-13)
              << "N5 " << n5 << " m_q " << mq << " cb " << cb << " sign " << isign;
          EXPECT_LT(relDiff5(on(b2, cb), want), 1e-13)
              << "N5 " << n5 << " m_q " << mq << " cb " << cb << " sign " << isign;
        }
    }
  }
}

// Every MINUS block is the adjoint of the PLUS block (even and odd exchanged
// for the hopping blocks), and so is the Schur complement on the odd sites
// and the unpreconditioned operator.
TEST_F(DWOperators, MinusIsTheAdjoint) {
  for (const DWConfig& c : cases()) {
    const Operators ops(c);
    const EvenOddPrecDWLinOpArray& E = *ops.E;
    const Field5 x = random5(c.n5, 11), y = random5(c.n5, 12);
    auto check = [&](const char* what, const Field5& xa, const Field5& yb, auto&& plus,
                     auto&& minus) {
      Field5 p, m;
      plus(p, yb);
      minus(m, xa);
      const C lhs = inner5(xa, p), rhs = inner5(m, yb);
      EXPECT_LT(std::abs(lhs - rhs), 1e-13 * std::abs(lhs)) << c.name << " " << what;
    };
    for (int cb = 0; cb < 2; ++cb) {
      const Field5 xc = on(x, cb), yc = on(y, cb), yo = on(y, 1 - cb);
      check(
          "diagonal", xc, yc,
          [&](Field5& r, const Field5& f) {
            E.applyDiag(r, f, PLUS, cb);
            r = on(r, cb);
          },
          [&](Field5& r, const Field5& f) {
            E.applyDiag(r, f, MINUS, cb);
            r = on(r, cb);
          });
      check(
          "inverse", xc, yc,
          [&](Field5& r, const Field5& f) {
            E.applyDiagInv(r, f, PLUS, cb);
            r = on(r, cb);
          },
          [&](Field5& r, const Field5& f) {
            E.applyDiagInv(r, f, MINUS, cb);
            r = on(r, cb);
          });
      check(
          "hopping", xc, yo,
          [&](Field5& r, const Field5& f) {
            E.applyOffDiag(r, f, PLUS, cb);
            r = on(r, cb);
          },
          [&](Field5& r, const Field5& f) {
            E.applyOffDiag(r, f, MINUS, 1 - cb);
            r = on(r, 1 - cb);
          });
    }
    check(
        "Schur", on(x, 1), on(y, 1),
        [&](Field5& r, const Field5& f) {
          r = f;
          E(r, f, PLUS);
          r = on(r, 1);
        },
        [&](Field5& r, const Field5& f) {
          r = f;
          E(r, f, MINUS);
          r = on(r, 1);
        });
    check(
        "unpreconditioned", x, y, [&](Field5& r, const Field5& f) { (*ops.U)(r, f, PLUS); },
        [&](Field5& r, const Field5& f) { (*ops.U)(r, f, MINUS); });
  }
}

// g5 R M is hermitian: <phi, g5 R M psi> = conj <psi, g5 R M phi>, for the
// unpreconditioned operator and for the Schur complement on the odd sites.
TEST_F(DWOperators, Gamma5ReflectionHermiticity) {
  for (const DWConfig& c : cases()) {
    const Operators ops(c);
    const Field5 phi = random5(c.n5, 13), psi = random5(c.n5, 14);
    for (int which = 0; which < 2; ++which) {
      const Field5 a = which == 0 ? phi : on(phi, 1);
      const Field5 b = which == 0 ? psi : on(psi, 1);
      auto apply = [&](const Field5& f) {
        Field5 r = f;
        if (which == 0)
          (*ops.U)(r, f, PLUS);
        else
          (*ops.E)(r, f, PLUS);
        return which == 0 ? r : on(r, 1);
      };
      const C lhs = inner5(a, gamma5R(apply(b)));
      const C rhs = std::conj(inner5(b, gamma5R(apply(a))));
      EXPECT_LT(std::abs(lhs - rhs), 1e-13 * std::abs(lhs))
          << c.name << (which == 0 ? " unpreconditioned" : " Schur");
    }
  }
}

// M[U^g](g psi) = g M[U] psi for a random transformation g.
TEST_F(DWOperators, GaugeCovariance) {
  for (const DWConfig& c : cases()) {
    const Operators ops(c);
    GaugeLinks ug;
    transformLinks(ug, ops.u, 77);
    const Operators opsg(c, ug);
    const Field5 psi = random5(c.n5, 15);
    Field5 psig(c.n5);
    for (int s = 0; s < c.n5; ++s)
      transformColour(psig[s], psi[s], 77);
    const Field5 psiO = on(psi, 1), psigO = on(psig, 1);
    for (PlusMinus isign : {PLUS, MINUS}) {
      for (int which = 0; which < 2; ++which) {
        Field5 chi, chig;
        if (which == 0) {
          (*ops.U)(chi, psi, isign);
          (*opsg.U)(chig, psig, isign);
        } else {
          chi = psiO;
          chig = psigO;
          (*ops.E)(chi, psiO, isign);
          (*opsg.E)(chig, psigO, isign);
          chi = on(chi, 1);
          chig = on(chig, 1);
        }
        Field5 want(c.n5);
        for (int s = 0; s < c.n5; ++s)
          transformColour(want[s], chi[s], 77);
        EXPECT_LT(relDiff5(chig, want), 1e-13)
            << c.name << (which == 0 ? " unpreconditioned" : " Schur") << " sign " << isign;
      }
    }
  }
}

// M x = b solved with the unpreconditioned operator and through the Schur
// complement: b'_o = b_o - M_oe M_ee^-1 b_e, S x_o = b'_o, x_e = M_ee^-1 (b_e
// - M_eo x_o). Both solutions agree, and both leave a small true residual.
TEST_F(DWOperators, SchurSolveEqualsUnpreconditionedSolve) {
  for (const DWConfig& c : {cases()[0], cases()[2]}) {
    const Operators ops(c);
    const UnprecDWLinOpArray& U = *ops.U;
    const EvenOddPrecDWLinOpArray& E = *ops.E;
    const Field5 b = random5(c.n5, 16);
    const Real rsd(1e-11);

    Field5 rhs, xu(c.n5);
    for (int s = 0; s < c.n5; ++s)
      xu[s] = zero;
    U(rhs, b, MINUS);
    const Tamrik::SystemSolverResults_t ru = Tamrik::InvCG2(U, rhs, xu, rsd, 2000);
    EXPECT_TRUE(ru.converged) << c.name;

    Field5 t1, t2, bo(c.n5), xo(c.n5), so;
    E.evenEvenInvLinOp(t1, b, PLUS);
    E.oddEvenLinOp(t2, t1, PLUS);
    for (int s = 0; s < c.n5; ++s) {
      bo[s] = zero;
      bo[s][rb[1]] = b[s] - t2[s];
      xo[s] = zero;
    }
    so = bo;
    E(so, bo, MINUS);
    const Tamrik::SystemSolverResults_t re = Tamrik::InvCG2(E, so, xo, rsd, 2000);
    EXPECT_TRUE(re.converged) << c.name;
    Field5 x = xo;
    E.evenOddLinOp(t1, xo, PLUS);
    for (int s = 0; s < c.n5; ++s)
      t1[s][rb[0]] = b[s] - t1[s];
    E.evenEvenInvLinOp(t2, t1, PLUS);
    for (int s = 0; s < c.n5; ++s)
      x[s][rb[0]] = t2[s];

    EXPECT_LT(relDiff5(x, xu), 1e-8) << c.name;
    for (const Field5* sol : {&x, &xu}) {
      Field5 mx;
      U(mx, *sol, PLUS);
      EXPECT_LT(relDiff5(mx, b), 1e-9) << c.name;
    }
  }
}

// d/de Re <chi, M[U + e A U] psi> = Re sum tr(A U (F(chi, psi, PLUS) +
// F(psi, chi, MINUS))) along a random anti-hermitian direction A, F the
// operator's force; M is linear and the Schur complement quadratic in the
// links, so a central difference is exact up to rounding.
TEST_F(DWOperators, ForcesAgreeWithFiniteDifference) {
  for (const DWConfig& c : {cases()[0], cases()[2], cases()[3]}) {
    GaugeLinks u, b(4);
    gauge(u, c.wilson);
    for (int mu = 0; mu < 4; ++mu) {
      LatticeColorMatrix x;
      randomField(x, 300 + static_cast<std::uint64_t>(mu));
      const LatticeColorMatrix a = x - adj(x);
      b[mu] = a * u[mu];
    }
    // The force is the derivative with respect to the links the operator
    // sees (after the boundary condition): move the raw links by b with the
    // boundary factor applied, so that the seen links move by b.
    const GaugeLinks braw = seenShift(b, c.wilson);
    const Field5 chi = random5(c.n5, 17), psi = random5(c.n5, 18);
    const Field5 chiO = on(chi, 1), psiO = on(psi, 1);
    const double eps = 1e-3;
    auto trB = [&](const GaugeLinks& f) { return traceWith(b, f); };
    // which: 0 unpreconditioned, 1 Schur complement, 2 the full matrix of
    // the even-odd form.
    for (int which = 0; which < 3; ++which) {
      const Field5& x = which == 1 ? chiO : chi;
      const Field5& y = which == 1 ? psiO : psi;
      auto f = [&](double e) {
        GaugeLinks v(4);
        for (int mu = 0; mu < 4; ++mu)
          v[mu] = u[mu] + Real(e) * braw[mu];
        DWConfig cc = c;
        const Operators o(cc, v);
        Field5 r = y;
        if (which == 0)
          (*o.U)(r, y, PLUS);
        else if (which == 1)
          (*o.E)(r, y, PLUS);
        else
          o.E->unprecLinOp(r, y, PLUS);
        return inner5(x, which == 1 ? on(r, 1) : r).real();
      };
      const double fd = (f(eps) - f(-eps)) / (2 * eps);
      const Operators o(c, u);
      GaugeLinks f1, f2;
      if (which == 0) {
        o.U->deriv(f1, x, y, PLUS);
        o.U->deriv(f2, y, x, MINUS);
      } else if (which == 1) {
        o.E->deriv(f1, x, y, PLUS);
        o.E->deriv(f2, y, x, MINUS);
      } else {
        o.E->derivUnprecLinOp(f1, x, y, PLUS);
        o.E->derivUnprecLinOp(f2, y, x, MINUS);
      }
      const double an = trB(f1) + trB(f2);
      EXPECT_NEAR(fd, an, 1e-8 * std::fabs(an)) << c.name << " " << which;
    }
  }
}

// The operators' steps as their definitions state them, written out with
// the library's pieces: the four-dimensional hopping term slice by slice and
// one lattice statement per step. The operators must give the same up to rounding.
struct Literal {
  const Tamrik::FennWilsonDslashArray D5; // the fused five-dimensional term
  const Tamrik::FennWilsonDslash D4;
  const DWConfig c;
  Literal(const Handle<WilsonFermState>& fs, const DWConfig& cc)
      : D5(fs, cc.n5, aniso(cc.wilson)), D4(fs, aniso(cc.wilson)), c(cc) {}

  void offDiag(Field5& chi, const Field5& psi, PlusMinus isign, int cb) const {
    if (chi.size() != c.n5)
      chi.resize(c.n5);
    const Real half(-0.5);
    for (int s = 0; s < c.n5; ++s) {
      D4.apply(chi[s], psi[s], isign, cb);
      chi[s][rb[cb]] = half * chi[s];
    }
  }
  void schur(const EvenOddPrecDWLinOpArray& E, Field5& chi, const Field5& psi,
             PlusMinus isign) const {
    Field5 t1(c.n5), t2(c.n5);
    offDiag(t1, psi, isign, 0);
    E.applyDiagInv(t2, t1, isign, 0);
    offDiag(t1, t2, isign, 1);
    E.applyDiag(chi, psi, isign, 1);
    for (int s = 0; s < c.n5; ++s)
      chi[s][rb[1]] = chi[s] - t1[s];
    E.getFermBC().modifyF(chi, rb[1]);
  }
  void unprec(Field5& chi, const Field5& psi, PlusMinus isign) const {
    const Real d(c.diag()), h(-0.5);
    const int last = c.n5 - 1;
    chi.resize(c.n5);
    LatticeFermion t;
    for (int s = 0; s < c.n5; ++s) {
      D4(t, psi[s], isign);
      const LatticeFermion& lo = psi[s > 0 ? s - 1 : last];
      const LatticeFermion& up = psi[s < last ? s + 1 : 0];
      const Real cl(s > 0 ? 1.0 : -c.mq), cu(s < last ? 1.0 : -c.mq);
      if (isign == PLUS)
        chi[s] = (h * t + d * psi[s]) - cl * chiralProjectPlus(lo) - cu * chiralProjectMinus(up);
      else
        chi[s] = (h * t + d * psi[s]) - cl * chiralProjectMinus(lo) - cu * chiralProjectPlus(up);
    }
    D4.getFermBC().modifyF(chi);
  }
};

// The operators against the literal steps, 1e-14 relative, for every block
// the fused kernel serves, on every case (N5 = 2 included); the
// five-dimensional hopping term gives each slice the four-dimensional
// term's bits.
TEST_F(DWOperators, FusedEqualsLiteralSteps) {
  for (const DWConfig& c : cases()) {
    const Operators ops(c);
    const EvenOddPrecDWLinOpArray& E = *ops.E;
    const Literal lit(ops.fs, c);
    const Field5 psi = random5(c.n5, 21), garbage = random5(c.n5, 22);
    for (PlusMinus isign : {PLUS, MINUS}) {
      Field5 a = garbage, b = garbage;
      E(a, psi, isign);
      lit.schur(E, b, psi, isign);
      EXPECT_LT(relDiff5(a, b), 1e-14) << c.name << " Schur, sign " << isign;
      for (int cb = 0; cb < 2; ++cb) {
        a = garbage;
        b = garbage;
        E.applyOffDiag(a, psi, isign, cb);
        lit.offDiag(b, psi, isign, cb);
        EXPECT_LT(relDiff5(a, b), 1e-14) << c.name << " hopping block " << cb;
      }
      for (int cb = 0; cb < 2; ++cb) {
        a = garbage;
        lit.D5.apply(a, psi, isign, cb);
        bool same = true;
        for (int s = 0; s < c.n5; ++s) {
          LatticeFermion one = garbage[s];
          lit.D4.apply(one, psi[s], isign, cb);
          same = same && fill_test::sameBits(one, a[s]);
        }
        EXPECT_TRUE(allNodes(same)) << c.name << " hopping term " << cb;
      }
      Field5 u, v;
      (*ops.U)(u, psi, isign);
      lit.unprec(v, psi, isign);
      EXPECT_LT(relDiff5(u, v), 1e-14) << c.name << " unpreconditioned, sign " << isign;
    }
  }
}

// Counts per site of one checkerboard (the solvers multiply by the sites).
TEST(DWFlops, CountsOfTheBlocks) {
  useLattice({4, 4, 4, 4});
  for (int n5 : {2, 8, 16}) {
    DWConfig c{"flops", Config{}, 1.8, 0.1, n5};
    const Operators ops(c);
    const EvenOddPrecDWLinOpArray& E = *ops.E;
    const unsigned long n = static_cast<unsigned long>(n5);
    EXPECT_EQ(E.evenEvenNFlops(), 48 * n + 24);
    EXPECT_EQ(E.oddOddNFlops(), 48 * n + 24);
    EXPECT_EQ(E.evenOddNFlops(), 1344 * n);
    EXPECT_EQ(E.oddEvenNFlops(), 1344 * n);
    EXPECT_EQ(E.evenEvenInvNFlops(), 120 * n - 96);
    EXPECT_EQ(E.nFlops(), 2 * 1344 * n + (48 * n + 24) + (120 * n - 96) + 24 * n);
    if (n5 == 8) {
      EXPECT_EQ(E.nFlops(), 22968u);
    }
    EXPECT_EQ(ops.U->nFlops(), 0u);
    EXPECT_EQ(E.size(), n5);
    EXPECT_EQ(ops.U->size(), n5);
    EXPECT_EQ(&E.subset(), &rb[1]);
    EXPECT_EQ(&ops.U->subset(), &all);
  }
}

// The derivative blocks of the diagonal are zero whatever the inputs.
TEST_F(DWOperators, DiagonalBlocksHaveNoForce) {
  DWConfig c{"zero", Config{}, 1.8, 0.1, 3};
  c.wilson.gaugeSeed = 43;
  const Operators ops(c);
  const Field5 x = random5(3, 19), y = random5(3, 20);
  for (int which = 0; which < 2; ++which) {
    GaugeLinks f;
    if (which == 0)
      ops.E->derivEvenEvenLinOp(f, x, y, PLUS);
    else
      ops.E->derivOddOddLinOp(f, x, y, MINUS);
    ASSERT_EQ(f.size(), 4);
    double n = 0;
    for (int mu = 0; mu < 4; ++mu)
      n += norm2(f[mu]).elem().elem().elem().elem();
    EXPECT_EQ(n, 0.0);
  }
}

} // namespace
