// The staggered actions and operators against identities an independent
// derivation gives: the sign fields from their definition, the fat and
// triple links of unit and phase fields, anti-Hermiticity and gauge
// covariance of the hopping term, the even block of M^dag M, the propagator
// of the free improved action and of the Klein-Gordon operator against a
// dense inverse built here, gauge invariance of the propagator's correlator,
// and the factories. Grid-independent values throughout, so every rank
// count gives the same results.

#include <gtest/gtest.h>

#include "actions/ferm/fermacts/asqtad_fermact_s.h"
#include "actions/ferm/fermacts/fermacts_aggregate_s.h"
#include "actions/ferm/fermacts/klein_gordon_fermact_s.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/linop/fat7_links_s.h"
#include "actions/ferm/linop/naik_term_s.h"
#include "fenn/lattice.h"
#include "fenn/map.h"
#include "staggered_oracle.h"
#include "util/gauge/stag_phases_s.h"

#include <array>
#include <sstream>
#include <string>

using namespace Fenn;
using namespace physics_test;
using namespace stag_oracle;
using namespace Tamrik;

namespace {

// Each elem() strips one wrapper of the nested scalar type; the fourth gives the plain number.
double value(const Real& r) {
  return r.elem().elem().elem().elem();
}

// boundary holds one factor per direction, so "1 1 1 -1" is periodic in directions 0 to 2 and
// antiperiodic in direction 3. The factory test also passes a list of three to provoke the error.
std::string stateGroup(const std::string& boundary) {
  return "<FermState><Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>SIMPLE_FERMBC</"
         "FermBC><boundary>" +
         boundary + "</boundary></FermionBC></FermState>";
}

// Goes through the factory by key, as a job would, so the XML parsing is tested along with the
// action. Errors arrive as std::string, which the EXPECT_THROW checks rely on.
Handle<StaggeredTypeFermActS> make(const std::string& key, const std::string& inner) {
  std::istringstream is("<FermionAction><FermAct>" + key + "</FermAct>" + inner +
                        "</FermionAction>");
  XMLReader xml(is);
  return Handle<StaggeredTypeFermActS>(
      TheStaggeredTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction"));
}

// The stream prints doubles with six significant digits, so m and u0 should be short decimals such
// as 0.86; a longer value would reach the action rounded and no longer match the number used in
// the comparison.
Handle<StaggeredTypeFermActS> asqtad(double m, double u0, const std::string& boundary) {
  std::ostringstream s;
  s << "<Mass>" << m << "</Mass><u0>" << u0 << "</u0>" << stateGroup(boundary);
  return make("ASQTAD", s.str());
}

// The solver key stands twice, in the XML text and in g.id. The factories look up g.id, so a test
// can ask for another solver by changing that field alone.
GroupXML_t cgGroup(double rsd, int maxcg) {
  std::ostringstream s;
  s << "<InvertParam><invType>CG_INVERTER</invType><RsdCG>" << rsd << "</RsdCG><MaxCG>" << maxcg
    << "</MaxCG></InvertParam>";
  GroupXML_t g;
  g.xml = s.str();
  g.id = "CG_INVERTER";
  g.path = "/InvertParam";
  return g;
}

GaugeLinks unitGauge() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

void randomStag(LatticeStaggeredFermion& f, std::uint64_t seed) {
  randomField(f, seed);
}

// innerProduct sums over the whole lattice, so the value is the same on every rank. The complex
// result needs one elem() fewer than a Real before real() or imag().
double reDot(const LatticeStaggeredFermion& a, const LatticeStaggeredFermion& b) {
  return innerProduct(a, b).elem().elem().elem().real();
}
double imDot(const LatticeStaggeredFermion& a, const LatticeStaggeredFermion& b) {
  return innerProduct(a, b).elem().elem().elem().imag();
}

// max over sites of |m(x) - f(x) * 1| for a colour-matrix field and a real factor per site.
template <class F> double offFromScaledUnit(const LatticeColorMatrix& m, F f) {
  double worst = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const Mat3 a = get(m.elem(i));
    const double s = f(coordOf(i));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        worst = std::fmax(worst, std::abs(a.e[r][c] - (r == c ? s : 0.0)));
  }
  // Each rank scans its own sites; the global maximum gives all ranks the same number, so a check
  // passes or fails on all of them together.
  return maxOverNodes(worst);
}

// Resets the lattice before every test, which matters because the kernel test leaves another size
// behind. The volume of 6*6*6*4 = 864 sites keeps the dense solves affordable. Registering again
// for each test is harmless, since repeated calls succeed.
class Staggered : public ::testing::Test {
protected:
  void SetUp() override {
    useLattice({6, 6, 6, 4});
    StaggeredTypeFermActsEnv::registerAll();
  }
};

TEST_F(Staggered, PhasesFollowTheirDefinition) {
  int bad = 0;
  for (int mu = 0; mu < 4; ++mu) {
    const LatticeInteger& a = StagPhases::alpha(mu);
    const LatticeInteger& b = StagPhases::beta(mu);
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      // Each comparison adds 0 or 1, so bad counts the mismatches on this rank; the maximum over
      // ranks is zero exactly when no rank has one.
      bad += a.elem(i).elem().elem().elem() != alphaAt(x, mu);
      bad += b.elem(i).elem().elem().elem() != betaAt(x, mu);
    }
  }
  EXPECT_EQ(maxOverNodes(bad), 0);
  // The table is built once and handed out again.
  EXPECT_EQ(&StagPhases::alpha(2), &StagPhases::alphaClass::alpha(2));
}

TEST_F(Staggered, FatAndTripleLinksOfUnitAndPhaseFields) {
  const GaugeLinks u = unitGauge();
  GaugeLinks fat(4), tri(4);
  Fat7_Links(u, fat, 1.0);
  Triple_Links(u, tri, 1.0);
  for (int mu = 0; mu < 4; ++mu) {
    // These links carry no staggered phases, so the expected 1/8 is the bare sum of the staple
    // weights. It differs from the 9/8 expected of the action's state below.
    EXPECT_LT(offFromScaledUnit(fat[mu], [](const Coord&) { return 1.0 / 8; }), 1e-14) << mu;
    EXPECT_LT(offFromScaledUnit(tri[mu], [](const Coord&) { return -1.0 / 24; }), 1e-14) << mu;
  }
  // Through the action's state: phases inside, 9/8 and -1/24 of them.
  Handle<StaggeredTypeFermActS> act = asqtad(0.1, 1.0, "1 1 1 1");
  Handle<FermStateS> st(act->createState(u));
  const AsqtadConnectStateBase& s = dynamic_cast<const AsqtadConnectStateBase&>(*st);
  for (int mu = 0; mu < 4; ++mu) {
    auto a = [mu](const Coord& x) { return double(alphaAt(x, mu)); };
    EXPECT_LT(offFromScaledUnit(s.getLinks()[mu], a), 1e-15);
    // The factor tells where the phases enter. Smearing first and multiplying by alpha afterwards
    // would give alpha / 8; the expected 9/8 alpha arises only if the phases are in the links
    // before the staples are formed.
    EXPECT_LT(
        offFromScaledUnit(s.getFatLinks()[mu], [&](const Coord& x) { return 9.0 / 8 * a(x); }),
        1e-14);
    EXPECT_LT(offFromScaledUnit(s.getTripleLinks()[mu], [&](const Coord& x) { return -a(x) / 24; }),
              1e-14);
  }
  // u0 enters every staple weight: with all links u0 the fat link is
  // u0 (c1 + 6 c3 u0^2 + 6 cL u0^4 + 24 c5 u0^4 + 48 c7 u0^6) = u0 / 8 as well.
  GaugeLinks v(4);
  for (int mu = 0; mu < 4; ++mu)
    v[mu] = Real(0.9) * u[mu];
  Fat7_Links(v, fat, 0.9);
  Triple_Links(v, tri, 0.9);
  EXPECT_LT(offFromScaledUnit(fat[1], [](const Coord&) { return 0.9 / 8; }), 1e-14);
  // Three links of 0.9 multiply to 0.729, and dividing by u0^2 = 0.81 leaves 0.9, hence -0.9/24. A
  // missing or wrong power of u0 would show here, though not in the u0 = 1 case above.
  EXPECT_LT(offFromScaledUnit(tri[1], [](const Coord&) { return -0.9 / 24; }), 1e-14);
}

TEST_F(Staggered, HoppingTermIsAntiHermitianOnEachCheckerboard) {
  GaugeLinks u;
  randomGauge(u, 71);
  Handle<StaggeredTypeFermActS> act = asqtad(0.1, 0.86, "1 1 1 -1");
  Handle<FermStateS> st(act->createState(u));
  FennStaggeredDslash D(st.cast<AsqtadConnectStateBase>());
  LatticeStaggeredFermion psi, chi, Dpsi, Dchi, minus;
  randomStag(psi, 1);
  randomStag(chi, 2);
  D(Dpsi, psi, PLUS);
  D(Dchi, chi, PLUS);
  // Anti-Hermiticity means <chi, D psi> = -<D chi, psi>, so the real parts and the imaginary parts
  // must each sum to zero. Dividing by |D psi| |chi| makes the tolerance independent of the
  // lattice volume.
  const double scale = std::sqrt(reDot(Dpsi, Dpsi) * reDot(chi, chi));
  EXPECT_LT(std::fabs(reDot(chi, Dpsi) + reDot(Dchi, psi)) / scale, 1e-13);
  EXPECT_LT(std::fabs(imDot(chi, Dpsi) + imDot(Dchi, psi)) / scale, 1e-13);
  for (int cb = 0; cb < 2; ++cb) {
    // Both results start as copies of chi so that untouched sites can be recognised. On
    // checkerboard cb the PLUS and MINUS results must cancel; on the other one chi must survive
    // bit for bit, hence the exact comparison with 0.0.
    LatticeStaggeredFermion a = chi, b = chi;
    D.apply(a, psi, PLUS, cb);
    D.apply(b, psi, MINUS, cb);
    LatticeStaggeredFermion sum = a + b;
    EXPECT_LT(std::sqrt(norm2(sum, rb[cb]).elem().elem().elem().elem()), 1e-13);
    LatticeStaggeredFermion rest = a - chi;
    EXPECT_EQ(norm2(rest, rb[1 - cb]).elem().elem().elem().elem(), 0.0);
  }
}

// The fused kernel against the term-by-term build from whole-field shifts,
// on lattices whose node grids put the three-hop neighbours on the next
// node, two nodes away or back on this one; repeated applications reuse the
// same face messages.
TEST_F(Staggered, HoppingKernelEqualsLiteralBuild) {
  // Short extents make hops coincide: with extent 4 three hops forward land on the site one hop
  // back, and with extent 2 they land on the nearest neighbour. A kernel that mixes up its
  // neighbour tables can fail on one of these and pass on another.
  const std::array<int, 4> lattices[] = {{6, 6, 6, 4}, {4, 4, 4, 8}, {2, 4, 2, 16}, {8, 6, 4, 6}};
  for (const auto& L : lattices) {
    // The lattice has to be set before any field of this pass is created, since fields take their
    // size from the current layout.
    useLattice({L[0], L[1], L[2], L[3]});
    GaugeLinks u;
    randomGauge(u, 77);
    Handle<StaggeredTypeFermActS> act = asqtad(0.1, 0.87, "1 1 1 -1");
    Handle<FermStateS> st(act->createState(u));
    const AsqtadConnectStateBase& as = dynamic_cast<const AsqtadConnectStateBase&>(*st);
    const GaugeLinks& v = as.getFatLinks();
    const GaugeLinks& w = as.getTripleLinks();
    FennStaggeredDslash D(st.cast<AsqtadConnectStateBase>());
    LatticeStaggeredFermion psi, want = zero;
    randomStag(psi, 6);
    for (int mu = 0; mu < 4; ++mu) {
      LatticeStaggeredFermion f1 = shift(psi, +1, mu), f2 = shift(f1, +1, mu),
                              f3 = shift(f2, +1, mu);
      LatticeStaggeredFermion b1 = shift(psi, -1, mu), b2 = shift(b1, -1, mu),
                              b3 = shift(b2, -1, mu);
      // A backward hop uses the link that starts at the far site: the fat link at x - mu, and the
      // triple link at x - 3 mu. That is why w is shifted three times and v once.
      LatticeColorMatrix vb = shift(v[mu], -1, mu), wb1 = shift(w[mu], -1, mu),
                         wb2 = shift(wb1, -1, mu), wb3 = shift(wb2, -1, mu);
      want += v[mu] * f1 + w[mu] * f3 - adj(vb) * b1 - adj(wb3) * b3;
    }
    for (int repeat = 0; repeat < 2; ++repeat)
      for (int cb = 0; cb < 2; ++cb)
        for (PlusMinus isign : {PLUS, MINUS}) {
          // got and ref start from zero and relDiff looks at both checkerboards, so a write to the
          // wrong parity counts as an error too.
          LatticeStaggeredFermion got = zero, ref = zero;
          D.apply(got, psi, isign, cb);
          ref[rb[cb]] = (isign == PLUS ? Real(1.0) : Real(-1.0)) * want;
          EXPECT_LT(relDiff(got, ref), 1e-14)
              << L[0] << "x" << L[1] << "x" << L[2] << "x" << L[3] << " cb " << cb;
        }
  }
}

TEST_F(Staggered, OperatorIsGaugeCovariant) {
  GaugeLinks u, ug;
  randomGauge(u, 72);
  // The links and the fields must be rotated by the same gauge transform, so the number 9 has to
  // agree in all three calls.
  transformLinks(ug, u, 9);
  Handle<StaggeredTypeFermActS> act = asqtad(0.2, 0.9, "1 1 1 -1");
  Handle<FermStateS> s(act->createState(u)), sg(act->createState(ug));
  Handle<const LinearOperator<LatticeStaggeredFermion>> M(act->linOp(s)), Mg(act->linOp(sg));
  LatticeStaggeredFermion psi, psig, chi, chig, expect;
  randomStag(psi, 3);
  transformColour(psig, psi, 9);
  for (PlusMinus isign : {PLUS, MINUS}) {
    (*M)(chi, psi, isign);
    (*Mg)(chig, psig, isign);
    // Covariance means that transforming and then applying the operator equals applying it and
    // then transforming, so chi is rotated only now, after the untransformed operator has acted.
    transformColour(expect, chi, 9);
    EXPECT_LT(relDiff(chig, expect), 1e-13);
  }
}

TEST_F(Staggered, EvenBlockOfMdagM) {
  GaugeLinks u;
  randomGauge(u, 73);
  Handle<StaggeredTypeFermActS> act = asqtad(0.15, 0.88, "1 1 1 1");
  Handle<FermStateS> s(act->createState(u));
  Handle<const LinearOperator<LatticeStaggeredFermion>> M(act->linOp(s)), A(act->lMdagM(s));
  LatticeStaggeredFermion psi, t, full, chi = zero;
  randomStag(psi, 4);
  LatticeStaggeredFermion evenOnly = zero;
  // Clearing the odd sites isolates the even-even block. The reference then applies M and its
  // adjoint over the full lattice, since the intermediate t has odd sites that feed back into the
  // even ones.
  evenOnly[rb[0]] = psi;
  (*M)(t, evenOnly, PLUS);
  (*M)(full, t, MINUS);
  (*A)(chi, psi, PLUS); // the odd part of psi plays no role
  LatticeStaggeredFermion d = chi - full;
  // Only even sites enter the norms: full also has odd sites, which the even-site operator is not
  // asked to reproduce.
  EXPECT_LT(std::sqrt(norm2(d, rb[0]).elem().elem().elem().elem() /
                      norm2(full, rb[0]).elem().elem().elem().elem()),
            1e-13);
}

// A point source at the origin, colour matrix the identity.
LatticeStaggeredPropagator pointSource() {
  // Only the rank that holds the origin sets anything, so the source is the same for every node
  // grid. Each colour column has norm 1, so quarkProp4 solves it with fact = 1.
  LatticeStaggeredPropagator src = zero;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    if (x == Coord{0, 0, 0, 0})
      for (int c = 0; c < 3; ++c)
        src.elem(i).elem(0, 0).elem(c, c).real() = 1.0;
  }
  return src;
}

// ncg is the total returned by quarkProp, while sum is added up from the XML it wrote. Keeping
// them apart lets the tests compare the two.
struct Solved {
  LatticeStaggeredPropagator prop;
  int ncg = 0;
  int sum = 0;
  double worstResid = 0;
};

Solved solvePoint(const StaggeredTypeFermActS& act, const GaugeLinks& u, const GroupXML_t& inv) {
  Solved r;
  Handle<FermStateS> st(act.createState(u));
  XMLBufferWriter out;
  act.quarkProp(r.prop, out, pointSource(), st, inv, FULL, r.ncg);
  std::istringstream is(out.str());
  XMLReader xml(is);
  // XPath positions count from 1, so Qprop[1] to Qprop[3] are colour sources 0 to 2 in the order
  // in which they were written.
  for (int c = 1; c <= 3; ++c) {
    int n = 0;
    Real res;
    read(xml, "/QuarkProp4/Qprop[" + std::to_string(c) + "]/n_count", n);
    read(xml, "/QuarkProp4/Qprop[" + std::to_string(c) + "]/resid", res);
    r.sum += n;
    r.worstResid = std::fmax(r.worstResid, value(res));
  }
  return r;
}

// max over sites and colours of |G(x)_{cc'} - delta_{cc'} g(x)| / max |g|.
double againstDense(const LatticeStaggeredPropagator& prop, const std::vector<double>& g) {
  double d = 0, n = 0;
  // g covers the whole lattice on every rank, so its maximum needs no reduction, unlike d, which
  // is gathered from local sites only.
  for (double v : g)
    n = std::fmax(n, std::fabs(v));
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const double want = g[indexOf(coordOf(i))];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        d = std::fmax(d, std::abs(getP(prop.elem(i), r, c) - (r == c ? want : 0.0)));
  }
  return maxOverNodes(d) / n;
}

TEST_F(Staggered, FreePropagatorEqualsDenseInverse) {
  const double rsd = 1e-12;
  for (const char* bc : {"1 1 1 1", "1 1 1 -1"}) {
    // tsign carries the time boundary into the dense matrix, so both sides of the comparison use
    // the same sign on hops that wrap in direction 3.
    const double tsign = std::string(bc) == "1 1 1 1" ? 1.0 : -1.0;
    const double m = 0.1;
    Handle<StaggeredTypeFermActS> act = asqtad(m, 1.0, bc);
    const Solved s = solvePoint(*act, unitGauge(), cgGroup(rsd, 2000));
    std::vector<double> b(volume(), 0.0);
    b[0] = 1.0;
    // The weights 9/8 and -1/24 are the link factors that the fat and triple link test finds for
    // u0 = 1; the phases belong to the dense matrix itself. On unit links colour is a spectator,
    // so one scalar solve serves all three colours.
    const std::vector<double> g = solve(freeAsqtad(m, 9.0 / 8, -1.0 / 24, tsign), b);
    EXPECT_LT(againstDense(s.prop, g), 1e-9) << bc;
    // The true residual of a unit source is about RsdCG, and the total is
    // the sum of the counts written.
    EXPECT_LT(s.worstResid, 10 * rsd) << bc;
    EXPECT_EQ(s.ncg, s.sum) << bc;
    EXPECT_GT(s.ncg, 0);
  }
}

TEST_F(Staggered, KleinGordonPropagatorEqualsDenseLaplacianInverse) {
  for (const char* bc : {"1 1 1 1", "1 1 1 -1"}) {
    const double tsign = std::string(bc) == "1 1 1 1" ? 1.0 : -1.0;
    std::ostringstream x;
    x << "<Mass>0.3</Mass>" << stateGroup(bc);
    Handle<StaggeredTypeFermActS> act = make("KLEIN_GORDON", x.str());
    // Checks that the mass was read before it is used in the reference; a misread mass would
    // otherwise appear only as a wrong propagator.
    EXPECT_DOUBLE_EQ(value(act->getQuarkMass()), 0.3);
    const Solved s = solvePoint(*act, unitGauge(), cgGroup(1e-12, 2000));
    std::vector<double> b(volume(), 0.0);
    b[0] = 1.0;
    const std::vector<double> g = solve(freeKleinGordon(0.3, tsign), b);
    EXPECT_LT(againstDense(s.prop, g), 1e-9) << bc;
    EXPECT_EQ(s.ncg, s.sum);
  }
}

// A constant field on the unit gauge field: the diagonal cancels the hops,
// with and without anisotropy (f = nu / xi_0 = 2: spatial hops of weight 1,
// d = m + 7).
TEST_F(Staggered, KleinGordonOfAConstantFieldIsTheMass) {
  // In the anisotropic case six spatial hops of weight 1 and two temporal hops of weight 1/2 add
  // up to 7, which cancels the 7 in d = m + 7 and leaves the mass. This needs the periodic
  // boundary: a sign flip at the edge would spoil the cancellation there.
  for (const std::string& aniso :
       {std::string(""), std::string("<AnisoParam><anisoP>true</anisoP><t_dir>3</t_dir>"
                                     "<xi_0>1.5</xi_0><nu>3</nu></AnisoParam>")}) {
    Handle<StaggeredTypeFermActS> act =
        make("KLEIN_GORDON", "<Mass>0.25</Mass>" + aniso + stateGroup("1 1 1 1"));
    Handle<FermStateS> s(act->createState(unitGauge()));
    Handle<const LinearOperator<LatticeStaggeredFermion>> M(act->linOp(s));
    LatticeStaggeredFermion psi = zero, chi;
    for (int i = 0; i < Layout::sitesOnNode(); ++i)
      for (int c = 0; c < 3; ++c)
        putC(psi.elem(i), c, C(0.3 * (c + 1), -0.2 * c));
    (*M)(chi, psi, PLUS);
    LatticeStaggeredFermion want = Real(0.25) * psi;
    EXPECT_LT(relDiff(chi, want), 1e-14) << aniso;
  }
}

TEST_F(Staggered, KleinGordonMdagMIsTheOperatorTwice) {
  GaugeLinks u;
  randomGauge(u, 74);
  Handle<StaggeredTypeFermActS> act =
      make("KLEIN_GORDON", "<Mass>0.2</Mass>" + stateGroup("1 1 1 -1"));
  Handle<FermStateS> s(act->createState(u));
  Handle<const LinearOperator<LatticeStaggeredFermion>> M(act->linOp(s)), A(act->lMdagM(s));
  LatticeStaggeredFermion psi, t, tt, a, mm;
  randomStag(psi, 5);
  (*M)(t, psi, PLUS);
  (*M)(mm, psi, MINUS);
  EXPECT_LT(relDiff(mm, t), 1e-15); // Hermitian: the sign is not used
  (*M)(tt, t, PLUS);
  (*A)(a, psi, PLUS);
  EXPECT_LT(relDiff(a, tt), 1e-14);
}

// sum over colours of |G(x)|^2 at every site: unchanged by a gauge transform.
TEST_F(Staggered, PropagatorCorrelatorIsGaugeInvariant) {
  GaugeLinks u, ug;
  randomGauge(u, 75, 0.4);
  transformLinks(ug, u, 11);
  Handle<StaggeredTypeFermActS> act = asqtad(0.3, 0.9, "1 1 1 -1");
  // The source is not rotated for the second solve. The transform turns G(x) into g(x) G(x)
  // g(0)^dag, and multiplying by unitary matrices from either side leaves the sum of |G|^2 over
  // both colour indices unchanged.
  const Solved a = solvePoint(*act, u, cgGroup(1e-11, 3000));
  const Solved b = solvePoint(*act, ug, cgGroup(1e-11, 3000));
  double d = 0, n = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    double sa = 0, sb = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        sa += std::norm(getP(a.prop.elem(i), r, c));
        sb += std::norm(getP(b.prop.elem(i), r, c));
      }
    d = std::fmax(d, std::fabs(sa - sb));
    n = std::fmax(n, sa);
  }
  // The two maxima are reduced separately before dividing, so the error is measured against the
  // largest correlator on the whole lattice and not against that of one rank.
  EXPECT_LT(maxOverNodes(d) / maxOverNodes(n), 1e-9);
}

TEST_F(Staggered, FactoriesHoldOnlyTheStaggeredKinds) {
  // SetUp has registered everything already, so these calls check that registering again still
  // reports success.
  EXPECT_TRUE(StaggeredTypeFermActsEnv::registerAll());
  EXPECT_TRUE(AsqtadFermActEnv::registerAll());
  EXPECT_TRUE(KleinGordonFermActEnv::registerAll());
  for (const char* key : {"ASQTAD", "KLEIN_GORDON"}) {
    // One XML text serves both keys: ASQTAD reads u0, and KLEIN_GORDON, which the other tests
    // build without it, accepts the extra element.
    std::istringstream is("<a><Mass>0.1</Mass><u0>1</u0>" + stateGroup("1 1 1 1") + "</a>");
    XMLReader xml(is);
    Handle<FermionActionS> any(
        TheStaggeredFermionActionFactory::Instance().createObject(key, xml, "/a"));
    EXPECT_NE(&*any, nullptr);
  }
  EXPECT_THROW(make("WILSON", "<Mass>0.1</Mass>" + stateGroup("1 1 1 1")), std::string);
  // A Wilson-only condition cannot be named by a staggered state.
  EXPECT_THROW(
      make("ASQTAD",
           "<Mass>0.1</Mass><u0>1</u0><FermState><Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>"
           "TWISTED_FERMBC</FermBC></FermionBC></FermState>"),
      std::string);
  // This state name is refused although the action key is known, so the error comes from the
  // lookup of the fermion state.
  EXPECT_THROW(
      make("ASQTAD",
           "<Mass>0.1</Mass><u0>1</u0><FermState><Name>STOUT_FERM_STATE</Name></FermState>"),
      std::string);
  // A boundary list of other than four entries.
  EXPECT_THROW(make("ASQTAD", "<Mass>0.1</Mass><u0>1</u0>" + stateGroup("1 1 -1")), std::string);
  // The even-odd solve is CG whatever the key; the factory solver is not.
  Handle<StaggeredTypeFermActS> act = asqtad(0.1, 1.0, "1 1 1 1");
  Handle<FermStateS> st(act->createState(unitGauge()));
  // The XML still holds valid CG parameters and only the key changes, so a failure below can come
  // from the key alone.
  GroupXML_t other = cgGroup(1e-8, 100);
  other.id = "BICGSTAB_INVERTER";
  // The factory throws before a pointer is returned, so delete does not run when the check passes;
  // it frees the solver if one is made after all.
  EXPECT_THROW(delete act->invLinOp(st, other), std::string);
  // Even the CG key is refused here: the factory for M^dag M solvers is a separate one and has no
  // entry of that name for staggered fields.
  EXPECT_THROW(delete act->invMdagM(st, cgGroup(1e-8, 100)), std::string);
  Handle<SystemSolver<LatticeStaggeredFermion>> eo(act->qprop(st, other));
  EXPECT_NE(&*eo, nullptr);
}

TEST_F(Staggered, PeriodicStateKeepsTheLinks) {
  GaugeLinks u;
  randomGauge(u, 76);
  std::istringstream is("<a><FermState><Name>PERIODIC_FERM_STATE</Name></FermState></a>");
  XMLReader xml(is);
  Handle<CreateFermStateS> cfs = StaggeredCreateFermStateEnv::reader(xml, "/a");
  Handle<FermStateS> s((*cfs)(u));
  for (int mu = 0; mu < 4; ++mu)
    EXPECT_EQ(relDiff(s->getLinks()[mu], u[mu]), 0.0);
}

} // namespace
