// The SLIC operator against the clover operator and the identities it
// must keep: without smearing it is the even-odd clover operator on the
// same links, for periodic, antiperiodic and twisted conditions (the
// twist reaches the hopping term once), its forces are the clover ones
// with the condition's modify; with smearing it stays gamma_5-hermitian
// and gauge covariant, and its forces agree with finite differences of the
// operator and log-determinant in the unsmeared links. Run on 1, 2, 4 and
// 8 ranks: all comparisons are with grid-independent values.

#include <gtest/gtest.h>

#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/linop/eoprec_clover_linop_w.h"
#include "actions/ferm/linop/eoprec_slic_linop_w.h"
#include "fenn/gamma.h"
#include "fenn/lattice.h"
#include "fenn/reduce.h"
#include "physics_fixture.h"

#include <sorv.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// GCC 12 at -O2 reports a copied Handle's counter as used after free once
// the copies are inlined here; the counts are balanced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

using namespace Fenn;
using namespace physics_test;
using Tamrik::CloverFermActParams;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Tamrik::PlusMinus;
using Tamrik::WilsonFermState;

namespace {

const std::string periodic =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 1</boundary></FermionBC>";
const std::string antiT =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";
const std::string twisted =
    "<FermionBC><FermBC>TWISTED_FERMBC</FermBC><boundary>1 1 1 -1</boundary>"
    "<phases_by_pi>0.3 0.2 0.7</phases_by_pi><phases_dir>0 1 2</phases_dir></FermionBC>";

Handle<WilsonFermState> makeState(const std::string& group, const GaugeLinks& u) {
  Tamrik::CreateFermStateEnv::registerAll();
  std::istringstream is("<A><FermState>" + group + "</FermState></A>");
  XMLReader xml(is);
  const Handle<Tamrik::CreateFermStateW> c = Tamrik::CreateFermStateEnv::reader(xml, "/A");
  return Handle<WilsonFermState>((*c)(u));
}

std::string slicGroup(const std::string& bc, double rho, int n) {
  std::ostringstream s;
  s << "<Name>SLIC_FERM_STATE</Name><rho>" << rho << "</rho><n_smear>" << n
    << "</n_smear><orthog_dir>3</orthog_dir>" << bc;
  return s.str();
}

CloverFermActParams params(double coeff) {
  CloverFermActParams p;
  p.Mass = 0.1;
  p.clovCoeffR = coeff;
  p.clovCoeffT = coeff + 0.3;
  return p;
}

template <class S> double toDouble(const S& r) { return r.elem().elem().elem().elem(); }

LatticeFermion oddPart(const LatticeFermion& f) {
  LatticeFermion r = zero;
  r[rb[1]] = f;
  return r;
}

LatticeFermion apply(const Tamrik::LinearOperator<LatticeFermion>& M, const LatticeFermion& psi,
                     PlusMinus isign) {
  LatticeFermion r = zero;
  M(r, psi, isign);
  return r;
}

LatticeFermion gamma5(const LatticeFermion& f) { return Gamma(15) * f; }

double linkDiff(const GaugeLinks& a, const GaugeLinks& b) {
  double d = 0;
  for (int mu = 0; mu < 4; ++mu)
    d = std::fmax(d, relDiff(a[mu], b[mu]));
  return d;
}

// Re sum_x tr(B F).
double trB(const GaugeLinks& b, const GaugeLinks& f) {
  double s = 0;
  for (int mu = 0; mu < 4; ++mu)
    s += toDouble(sum(real(trace(b[mu] * f[mu]))));
  return s;
}

class SLICOperator : public ::testing::Test {
protected:
  // Lattice fields take their size from the layout: made after it.
  struct Fields {
    LatticeFermion chi, psi;
    Fields() {
      randomField(chi, 21);
      randomField(psi, 22);
      chi = oddPart(chi);
      psi = oddPart(psi);
    }
  };
  void SetUp() override {
    useLattice({4, 4, 4, 8});
    randomGauge(u, 41);
    v.emplace();
  }
  GaugeLinks u;
  std::optional<Fields> v;
};

// Without smearing the fat links are the thin ones: the SLIC operator is
// the clover operator of a simple state, its forces that operator's forces
// after the condition's modify (zero changes nothing for these kinds).
TEST_F(SLICOperator, NoSmearingEqualsClover) {
  const LatticeFermion &chi = v->chi, &psi = v->psi;
  for (const std::string* bc : {&periodic, &antiT, &twisted}) {
    const Handle<WilsonFermState> simple = makeState("<Name>SIMPLE_FERM_STATE</Name>" + *bc, u);
    const Handle<WilsonFermState> slic = makeState(slicGroup(*bc, 0.1, 0), u);
    const Tamrik::EvenOddPrecCloverLinOp C(simple, params(1.2));
    const Tamrik::EvenOddPrecSLICLinOp S(slic, params(1.2));
    for (PlusMinus isign : {PLUS, MINUS}) {
      EXPECT_LT(relDiff(apply(S, psi, isign), apply(C, psi, isign)), 1e-13) << *bc;
      GaugeLinks fs, fc;
      S.deriv(fs, chi, psi, isign);
      C.deriv(fc, chi, psi, isign);
      simple->getFermBC()->modify(fc);
      EXPECT_LT(linkDiff(fs, fc), 1e-12) << *bc;
    }
    EXPECT_NEAR(toDouble(S.logDetEvenEvenLinOp()), toDouble(C.logDetEvenEvenLinOp()),
                1e-12 * std::fabs(toDouble(C.logDetEvenEvenLinOp())));
    GaugeLinks ls, lc;
    S.derivLogDetEvenEvenLinOp(ls, PLUS);
    C.derivLogDetEvenEvenLinOp(lc, PLUS);
    simple->getFermBC()->modify(lc);
    EXPECT_LT(linkDiff(ls, lc), 1e-12) << *bc;
    EXPECT_EQ(S.nFlops(), C.nFlops());
    EXPECT_EQ(&S.subset(), &C.subset());
  }
}

// With smearing: M(MINUS) = g5 M(PLUS) g5, <a, M b> = conj <b, M^dag a>, and
// M[g u g^dag] g psi = g M[u] psi.
TEST_F(SLICOperator, SmearedIsGamma5HermitianAndGaugeCovariant) {
  const LatticeFermion &chi = v->chi, &psi = v->psi;
  const Handle<WilsonFermState> fs = makeState(slicGroup(antiT, 0.12, 2), u);
  const Tamrik::EvenOddPrecSLICLinOp S(fs, params(1.1));
  const LatticeFermion mMinus = apply(S, chi, MINUS);
  const LatticeFermion g5Mg5 = oddPart(gamma5(apply(S, gamma5(chi), PLUS)));
  EXPECT_LT(relDiff(mMinus, g5Mg5), 1e-13);
  const double lhs = toDouble(innerProductReal(chi, apply(S, psi, PLUS)));
  const double rhs = toDouble(innerProductReal(psi, mMinus));
  EXPECT_NEAR(lhs, rhs, 1e-12 * std::fabs(lhs));

  GaugeLinks ug;
  transformLinks(ug, u, 77);
  const Handle<WilsonFermState> fsg = makeState(slicGroup(antiT, 0.12, 2), ug);
  const Tamrik::EvenOddPrecSLICLinOp Sg(fsg, params(1.1));
  LatticeFermion psig, want;
  transformColour(psig, psi, 77);
  for (PlusMinus isign : {PLUS, MINUS}) {
    transformColour(want, apply(S, psi, isign), 77);
    EXPECT_LT(relDiff(apply(Sg, psig, isign), want), 1e-12);
  }
}

// d/de Re <chi, M[U + e B] psi> = Re sum tr(B (F(chi, psi, PLUS) + F(psi,
// chi, MINUS))) and d/de log det A_ee[U + e B] = 2 Re sum tr(B F_logdet),
// with U the unsmeared links and the smearing redone at every e.
TEST_F(SLICOperator, SmearedForcesAgreeWithFiniteDifference) {
  const LatticeFermion &chi = v->chi, &psi = v->psi;
  GaugeLinks b(4);
  for (int mu = 0; mu < 4; ++mu)
    randomField(b[mu], 200 + static_cast<std::uint64_t>(mu));
  const double eps = 1e-4;
  auto at = [&](double e) {
    GaugeLinks v(4);
    for (int mu = 0; mu < 4; ++mu)
      v[mu] = u[mu] + Real(e) * b[mu];
    return v;
  };
  for (int which = 0; which < 2; ++which) {
    auto f = [&](double e) {
      const Handle<WilsonFermState> fs = makeState(slicGroup(periodic, 0.12, 2), at(e));
      const Tamrik::EvenOddPrecSLICLinOp S(fs, params(1.1));
      if (which == 1)
        return toDouble(S.logDetEvenEvenLinOp());
      return toDouble(innerProductReal(chi, apply(S, psi, PLUS)));
    };
    const double fd = (f(eps) - f(-eps)) / (2 * eps);
    const Handle<WilsonFermState> fs = makeState(slicGroup(periodic, 0.12, 2), u);
    const Tamrik::EvenOddPrecSLICLinOp S(fs, params(1.1));
    GaugeLinks f1, f2;
    double an = 0;
    if (which == 0) {
      S.deriv(f1, chi, psi, PLUS);
      S.deriv(f2, psi, chi, MINUS);
      an = trB(b, f1) + trB(b, f2);
    } else {
      S.derivLogDetEvenEvenLinOp(f1, PLUS);
      an = 2 * trB(b, f1);
    }
    EXPECT_NEAR(fd, an, 1e-6 * std::fabs(an)) << which;
  }
}

} // namespace
