// The clover, parity-breaking Wilson and Hamber-Wu actions made by name
// from XML: their operators' subsets and classes, the clover actions'
// operators against operators built directly, PARWILSON with H = 0 against
// WILSON and M^dag = g5 M(-H) g5, and the free Hamber-Wu operator against
// its momentum-space form computed here; the propagators of SLIC and of
// CLOVER on a stout state with the twisted condition carry the twist once
// (free plane waves, gauge covariance). Run on 1 and 4 ranks.

#include <gtest/gtest.h>

#include "actions/ferm/fermacts/clover_fermact_w.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/hamberwu_fermact_w.h"
#include "actions/ferm/fermacts/parwilson_fermact_w.h"
#include "actions/ferm/fermacts/polycheb_fermact_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "fenn/gamma.h"
#include "fenn/lattice.h"
#include "physics_fixture.h"
#include "wilson_oracle.h"

#include <cmath>
#include <complex>
#include <sstream>
#include <string>

// GCC 12 at -O2 reports a copied Handle's counter as used after free once
// the copies are inlined here; the counts are balanced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

using namespace Fenn;
using namespace physics_test;
using namespace Tamrik;

namespace {

const std::string antiperiodic =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";
const std::string periodic =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 1</boundary></FermionBC>";
const std::string slicState = "<FermState><Name>SLIC_FERM_STATE</Name><rho>0.1</rho><n_smear>1</n_smear>"
                              "<orthog_dir>3</orthog_dir>" +
                              antiperiodic + "</FermState>";

Handle<WilsonTypeFermActW> make(const std::string& key, const std::string& inner) {
  std::istringstream is("<FermionAction><FermAct>" + key + "</FermAct>" + inner +
                        "</FermionAction>");
  XMLReader xml(is);
  return Handle<WilsonTypeFermActW>(
      TheWilsonTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction"));
}

using Op = LinearOperator<LatticeFermion>;

Handle<const Op> opOf(const WilsonTypeFermActW& a, const GaugeLinks& u) {
  const Handle<WilsonFermState> s(a.createState(u));
  return Handle<const Op>(a.linOp(s));
}

LatticeFermion apply(const Op& m, const LatticeFermion& psi, PlusMinus isign) {
  LatticeFermion r = zero;
  m(r, psi, isign);
  return r;
}

// Largest site difference over the largest entry of b, on the operator's
// subset (collective).
double diffOn(const LatticeFermion& a, const LatticeFermion& b, const OrderedSubset& s) {
  LatticeFermion d = zero, bb = zero;
  d[s] = a - b;
  bb[s] = b;
  return std::sqrt(norm2(d).elem().elem().elem().elem() / norm2(bb).elem().elem().elem().elem());
}

// The lattice is laid out before the fixture's fields are allocated.
struct LatticeFirst {
  LatticeFirst() {
    useLattice({4, 4, 4, 8});
    WilsonTypeFermActsEnv::registerAll();
  }
};

class WilsonVariants : public ::testing::Test, private LatticeFirst {
protected:
  void SetUp() override {
    randomGauge(u, 17);
    randomField(psi, 3);
  }
  GaugeLinks u;
  LatticeFermion psi;
};

TEST_F(WilsonVariants, EveryKeyMakesItsClassWithItsSubset) {
  struct K {
    const char* key;
    std::string inner;
    bool odd;
  };
  const K keys[] = {
      {"CLOVER", "<Mass>0.1</Mass><clovCoeff>1.2</clovCoeff>", true},
      {"UNPRECONDITIONED_CLOVER", "<Mass>0.1</Mass><clovCoeff>1.2</clovCoeff>", false},
      {"SLIC", "<Mass>0.1</Mass><clovCoeff>1.2</clovCoeff>" + slicState, true},
      {"PARWILSON", "<Mass>0.1</Mass><H>0.3</H>", true},
      {"UNPRECONDITIONED_PARWILSON", "<Kappa>0.12</Kappa><H>0.3</H>", false},
      {"UNPRECONDITIONED_HAMBER-WU", "<Mass>0.1</Mass><u0>0.9</u0>", false},
  };
  for (const K& k : keys) {
    Handle<WilsonTypeFermActW> a = make(k.key, k.inner + antiperiodic);
    const Handle<const Op> m = opOf(*a, u);
    EXPECT_EQ(&m->subset(), k.odd ? static_cast<const Subset*>(&rb[1]) : &all) << k.key;
    std::istringstream is("<FermionAction>" + k.inner + antiperiodic + "</FermionAction>");
    XMLReader xml(is);
    Handle<FermionActionW> b(
        TheFermionActionFactory::Instance().createObject(k.key, xml, "/FermionAction"));
    EXPECT_EQ(typeid(*b).name(), typeid(*a).name()) << k.key;
  }
  EXPECT_TRUE(WilsonTypeFermActs4DEnv::registerAll());
}

// The clover actions hand out the operators of their parameters.
TEST_F(WilsonVariants, CloverActionsBuildTheCloverOperators) {
  const std::string inner = "<Mass>0.05</Mass><clovCoeff>1.4</clovCoeff>" + antiperiodic;
  Handle<WilsonTypeFermActW> e = make("CLOVER", inner);
  Handle<WilsonTypeFermActW> n = make("UNPRECONDITIONED_CLOVER", inner);
  const Handle<WilsonFermState> s(e->createState(u));
  CloverFermActParams p;
  p.Mass = 0.05;
  p.clovCoeffR = p.clovCoeffT = 1.4;
  const EvenOddPrecCloverLinOp E(s, p);
  const UnprecCloverLinOp U(s, p);
  for (PlusMinus isign : {PLUS, MINUS}) {
    EXPECT_LT(diffOn(apply(*opOf(*e, u), psi, isign), apply(E, psi, isign), rb[1]), 1e-15);
    EXPECT_LT(diffOn(apply(*opOf(*n, u), psi, isign), apply(U, psi, isign), all), 1e-15);
  }
  // The Hermitian form is g5 M.
  const Handle<const Op> h(n->hermitianLinOp(s));
  EXPECT_LT(diffOn(apply(*h, psi, PLUS), Gamma(15) * apply(U, psi, PLUS), all), 1e-15);
  const auto& ep = dynamic_cast<const EvenOddPrecCloverFermAct&>(*e).getParams();
  EXPECT_EQ(ep.u0.elem().elem().elem().elem(), 1.0);
}

// SLIC hands out the SLIC operator of its own state and parameters.
TEST_F(WilsonVariants, SlicActionBuildsTheSlicOperator) {
  Handle<WilsonTypeFermActW> a = make("SLIC", "<Mass>0.05</Mass><clovCoeff>1.4</clovCoeff>" + slicState);
  const Handle<WilsonFermState> s(a->createState(u));
  CloverFermActParams p;
  p.Mass = 0.05;
  p.clovCoeffR = p.clovCoeffT = 1.4;
  const EvenOddPrecSLICLinOp S(s, p);
  const Handle<const Op> m(a->linOp(s));
  EXPECT_NE(dynamic_cast<const EvenOddPrecSLICLinOp*>(m.operator->()), nullptr);
  for (PlusMinus isign : {PLUS, MINUS}) {
    EXPECT_LT(diffOn(apply(*m, psi, isign), apply(S, psi, isign), rb[1]), 1e-15);
  }
  const Handle<const Op> h(a->hermitianLinOp(s));
  EXPECT_LT(diffOn(apply(*h, psi, PLUS), Gamma(15) * apply(S, psi, PLUS), rb[1]), 1e-15);
}

// H = 0 is the Wilson action; M(H)^dag = g5 M(-H) g5.
TEST_F(WilsonVariants, ParWilsonReducesToWilsonAndIsGamma5HermitianInH) {
  for (const char* eo : {"", "UNPRECONDITIONED_"}) {
    const std::string par = std::string(eo) + "PARWILSON";
    const std::string wil = std::string(eo) + "WILSON";
    const OrderedSubset& s = *eo == 0 ? rb[1] : all;
    const Handle<const Op> p0 = opOf(*make(par, "<Mass>0.1</Mass><H>0</H>" + antiperiodic), u);
    const Handle<const Op> w = opOf(*make(wil, "<Mass>0.1</Mass>" + antiperiodic), u);
    for (PlusMinus isign : {PLUS, MINUS})
      EXPECT_LT(diffOn(apply(*p0, psi, isign), apply(*w, psi, isign), s), 1e-13) << par;
    const Handle<const Op> ph = opOf(*make(par, "<Mass>0.1</Mass><H>0.35</H>" + antiperiodic), u);
    const Handle<const Op> pm = opOf(*make(par, "<Mass>0.1</Mass><H>-0.35</H>" + antiperiodic), u);
    const LatticeFermion g5psi = Gamma(15) * psi;
    const LatticeFermion want = Gamma(15) * apply(*pm, g5psi, PLUS);
    EXPECT_LT(diffOn(apply(*ph, psi, MINUS), want, s), 1e-13) << par;
    // and M^dag is the adjoint: <a, M b> = conj <b, M^dag a>
    LatticeFermion a = zero, b = zero;
    a[s] = g5psi;
    b[s] = psi;
    const Complex l = innerProduct(a, apply(*ph, b, PLUS), s);
    const Complex r = innerProduct(b, apply(*ph, a, MINUS), s);
    EXPECT_NEAR(l.elem().elem().elem().real(), r.elem().elem().elem().real(), 1e-10);
    EXPECT_NEAR(l.elem().elem().elem().imag(), -r.elem().elem().elem().imag(), 1e-10);
  }
}

// Free field, u0 = 1, periodic: a plane wave e^{ipx} s goes to M(p) e^{ipx} s with
// M(p) = m + sum[1 - 4/3 cos p + 1/3 cos 2p] + i sum gamma [4/3 sin p - 1/6 sin 2p].
TEST_F(WilsonVariants, FreeHamberWuIsItsMomentumSpaceForm) {
  GaugeLinks one(4);
  for (int mu = 0; mu < 4; ++mu)
    one[mu] = 1.0;
  const double m = 0.07;
  const Handle<const Op> M =
      opOf(*make("UNPRECONDITIONED_HAMBER-WU", "<Mass>0.07</Mass><u0>1</u0>" + periodic), one);
  const double twoPi = 6.283185307179586;
  const int n[4] = {1, 2, 0, 3};
  double p[4];
  for (int mu = 0; mu < 4; ++mu)
    p[mu] = twoPi * n[mu] / Layout::lattSize()[mu];
  // spin-colour amplitude s[spin][colour]
  std::complex<double> amp[4][3];
  for (int sp = 0; sp < 4; ++sp)
    for (int c = 0; c < 3; ++c)
      amp[sp][c] = std::complex<double>(0.3 * sp - 0.2, 0.1 * c + 0.05 * sp);
  LatticeFermion wave, want;
  double scal = m;
  for (int mu = 0; mu < 4; ++mu)
    scal += 1 - 4.0 / 3 * std::cos(p[mu]) + 1.0 / 3 * std::cos(2 * p[mu]);
  // M(p) s = scal s + i sum_mu c_mu Gamma(2^mu) s
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    double ph = 0;
    for (int mu = 0; mu < 4; ++mu)
      ph += p[mu] * x[mu];
    const std::complex<double> e(std::cos(ph), std::sin(ph));
    double* w = reinterpret_cast<double*>(&wave.elem(i));
    for (int sp = 0; sp < 4; ++sp)
      for (int c = 0; c < 3; ++c) {
        const std::complex<double> z = e * amp[sp][c];
        w[6 * sp + 2 * c] = z.real();
        w[6 * sp + 2 * c + 1] = z.imag();
      }
  }
  LatticeFermion g = zero;
  for (int mu = 0; mu < 4; ++mu) {
    const double c = 4.0 / 3 * std::sin(p[mu]) - 1.0 / 6 * std::sin(2 * p[mu]);
    g += Real(c) * (Gamma(1 << mu) * wave);
  }
  want = Real(scal) * wave + timesI(g);
  EXPECT_LT(diffOn(apply(*M, wave, PLUS), want, all), 1e-13);
  // MINUS is the adjoint: the gamma part changes sign.
  want = Real(scal) * wave - timesI(g);
  EXPECT_LT(diffOn(apply(*M, wave, MINUS), want, all), 1e-13);
}

// The smeared states with the twisted condition: SLIC takes the twist on
// its thin links, CLOVER on a stout state on the fat ones; either way the
// quark sees it once. On the unit field (which smearing leaves as it is,
// and where the clover term vanishes) the propagator of a plane wave
// e^{ipx} s, p allowed by the antiperiodic time, is M(q)^{-1} e^{ipx} s at
// q = p + pi phi / L:
//   M(q) = a + i sum gamma_mu b_mu,  a = m + sum (1 - cos q_mu),  b_mu = sin q_mu,
//   M(q)^{-1} = (a - i sum gamma_mu b_mu) / (a^2 + b^2).
// On a random field the propagator is gauge covariant: the solution for
// g eta on the transformed links is g times the solution for eta.
const std::string twistedBC = "<FermionBC><FermBC>TWISTED_FERMBC</FermBC><boundary>1 1 1 -1</boundary>"
                              "<phases_by_pi>0.5 1 -0.3</phases_by_pi><phases_dir>0 1 2</phases_dir></FermionBC>";

std::string smearedAction(const char* act, const char* state, int n_smear) {
  return std::string(act) + "|<Mass>0.2</Mass><clovCoeff>1.2</clovCoeff><FermState><Name>" + state +
         "</Name><rho>0.1</rho><n_smear>" + std::to_string(n_smear) + "</n_smear><orthog_dir>4</orthog_dir>" +
         twistedBC + "</FermState>" + twistedBC;
}

LatticeFermion solve(const WilsonTypeFermActW& a, const GaugeLinks& links, const LatticeFermion& src) {
  GroupXML_t g;
  g.xml = "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-12</RsdCG><MaxCG>1000</MaxCG></InvertParam>";
  g.id = "CG_INVERTER";
  g.path = "/InvertParam";
  const Handle<WilsonFermState> s(a.createState(links));
  const Handle<SystemSolver<LatticeFermion>> solver(a.qprop(s, g));
  LatticeFermion x = zero;
  EXPECT_TRUE((*solver)(x, src).converged);
  return x;
}

TEST_F(WilsonVariants, TwistedSmearedStatesCarryTheTwistOnce) {
  namespace wo = wilson_oracle;
  const double pi = 3.14159265358979323846, mass = 0.2;
  const double phi[4] = {0.5, 1.0, -0.3, 0.0};
  const multi1d<int>& L = Layout::lattSize();
  GaugeLinks one(4);
  for (int mu = 0; mu < 4; ++mu)
    one[mu] = 1.0;
  for (const std::string& text : {smearedAction("SLIC", "SLIC_FERM_STATE", 1),
                                  smearedAction("SLIC", "SLIC_FERM_STATE", 2),
                                  smearedAction("CLOVER", "STOUT_FERM_STATE", 1),
                                  smearedAction("CLOVER", "STOUT_FERM_STATE", 2)}) {
    const std::size_t bar = text.find('|');
    const Handle<WilsonTypeFermActW> a = make(text.substr(0, bar), text.substr(bar + 1));
    for (const auto& n : {std::array<int, 4>{0, 0, 0, 0}, std::array<int, 4>{1, 3, 2, 5}}) {
      double p[4], q[4];
      for (int mu = 0; mu < 4; ++mu) {
        p[mu] = (2 * pi * n[mu] + (mu == 3 ? pi : 0.0)) / L[mu];
        q[mu] = p[mu] + pi * phi[mu] / L[mu];
      }
      const wo::Spinor amp = wo::spinorAt(19, Coord{0, 0, 0, 0});
      auto wave = [&](const Coord& x, const wo::Spinor& s) {
        return wo::add(wo::Spinor{}, s, std::polar(1.0, p[0] * x[0] + p[1] * x[1] + p[2] * x[2] + p[3] * x[3]));
      };
      wo::Gam inv{};
      double a0 = mass, b2 = 0;
      for (int mu = 0; mu < 4; ++mu) {
        a0 += 1 - std::cos(q[mu]);
        b2 += std::sin(q[mu]) * std::sin(q[mu]);
      }
      for (int i = 0; i < 4; ++i)
        inv[i][i] = a0 / (a0 * a0 + b2);
      for (int mu = 0; mu < 4; ++mu) {
        const wo::Gam g = wo::gammaMatrix(mu);
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j)
            inv[i][j] += C(0, -std::sin(q[mu]) / (a0 * a0 + b2)) * g[i][j];
      }
      const wo::Spinor solved = wo::spinMul(inv, amp);
      LatticeFermion src;
      for (int i = 0; i < Layout::sitesOnNode(); ++i)
        wo::put(src.elem(i), wave(coordOf(i), amp));
      const LatticeFermion x = solve(*a, one, src);
      EXPECT_LT(wo::relDiffTo(x, [&](int i) { return wave(coordOf(i), solved); }), 1e-9)
          << text << " n " << n[0] << n[1] << n[2] << n[3];
    }
    GaugeLinks ug;
    transformLinks(ug, u, 31);
    LatticeFermion srcg, want;
    transformColour(srcg, psi, 31);
    transformColour(want, solve(*a, u, psi), 31);
    EXPECT_LT(relDiff(solve(*a, ug, srcg), want), 1e-9) << text;
  }
}

// Hamber-Wu: M(MINUS) = g5 M(PLUS) g5 and gauge covariance on a random field.
TEST_F(WilsonVariants, HamberWuIsGamma5HermitianAndCovariant) {
  Handle<WilsonTypeFermActW> a =
      make("UNPRECONDITIONED_HAMBER-WU", "<Mass>0.1</Mass><u0>0.87</u0>" + antiperiodic);
  const Handle<const Op> M = opOf(*a, u);
  const LatticeFermion want = Gamma(15) * apply(*M, Gamma(15) * psi, PLUS);
  EXPECT_LT(diffOn(apply(*M, psi, MINUS), want, all), 1e-14);
  GaugeLinks ug;
  transformLinks(ug, u, 5);
  const Handle<const Op> Mg = opOf(*a, ug);
  LatticeFermion psig, chig;
  transformColour(psig, psi, 5);
  transformColour(chig, apply(*M, psi, PLUS), 5);
  EXPECT_LT(diffOn(apply(*Mg, psig, PLUS), chig, all), 1e-13);
}

} // namespace

namespace {

// POLYNOMIAL_CHEBYSHEV hands out its auxiliary action's operators; its
// preconditioned operator is hermitian and its solver solves P psi = chi
// (residual recomputed here).
TEST_F(WilsonVariants, ChebyshevActionSolvesThePreconditionedSystem) {
  GaugeLinks weak;
  randomGauge(weak, 29, 0.2);
  const std::string aux = "<AuxFermAct><FermAct>UNPRECONDITIONED_WILSON</FermAct><Mass>0.5</Mass>" +
                          antiperiodic + "</AuxFermAct>";
  Handle<WilsonTypeFermActW> a = make(
      "POLYNOMIAL_CHEBYSHEV",
      "<PolyParams><degree>8</degree><UpperBound>60</UpperBound><LowerBound>0.2</LowerBound>"
      "<order>3</order></PolyParams>" +
          aux + antiperiodic);
  const auto& cheb = dynamic_cast<const PolyChebFermAct&>(*a);
  const Handle<WilsonFermState> s(a->createState(weak));
  const Handle<const Op> A(a->linOp(s));
  const Handle<const Op> W = opOf(*make("UNPRECONDITIONED_WILSON", "<Mass>0.5</Mass>" + antiperiodic), weak);
  EXPECT_LT(diffOn(apply(*A, psi, PLUS), apply(*W, psi, PLUS), all), 1e-15);
  const Handle<const Op> P(cheb.polyPrecLinOp(s));
  LatticeFermion phi;
  randomField(phi, 6);
  const Complex l = innerProduct(phi, apply(*P, psi, PLUS));
  const Complex r = innerProduct(psi, apply(*P, phi, PLUS));
  EXPECT_NEAR(l.elem().elem().elem().real(), r.elem().elem().elem().real(), 1e-10);
  EXPECT_NEAR(l.elem().elem().elem().imag(), -r.elem().elem().elem().imag(), 1e-10);
  GroupXML_t g;
  g.xml = "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-10</RsdCG><MaxCG>500</MaxCG>"
          "</InvertParam>";
  g.id = "CG_INVERTER";
  g.path = "/InvertParam";
  Handle<PolyPrecSystemSolver<LatticeFermion>> solver(cheb.invPolyPrec(s, g));
  LatticeFermion x = zero;
  const SystemSolverResults_t res = (*solver)(x, psi);
  EXPECT_TRUE(res.converged);
  EXPECT_LT(diffOn(apply(*P, x, PLUS), psi, all), 1e-9);
  EXPECT_EQ(cheb.getParams().order, 3);
}

} // namespace
