// The domain-wall propagators of UNPRECONDITIONED_DWF: on the free field
// both propagator paths (the four-dimensional solver and the driver with
// currents) against the momentum-space propagator of dwf_free_oracle.h; on
// a weak field both paths against each other, the shape of the
// DWF_QuarkProp4 output, the axial Ward identity, the four-dimensional
// effective operator against the propagator it inverts, the chirality
// defect, the wall rotation, the Hermitian form and the chirality test.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <sstream>
#include <vector>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/invert/syssolver_cg_array.h"
#include "actions/ferm/linop/dwffld_w.h"
#include "actions/ferm/linop/eoprec_dwf_linop_array_w.h"
#include "actions/ferm/linop/unprec_dwf4d_linop_w.h"
#include "actions/ferm/linop/unprec_dwf_linop_array_w.h"
#include "actions/ferm/qprop/fermact_qprop_array.h"
#include "cg_testing.h"
#include "dwf_free_oracle.h"
#include "fenn/broadcast.h"
#include "fenn/gamma.h"
#include "fenn/spin_project.h"
#include "fenn/xml_scalars.h"
#include "meas/eig/ischiral_w.h"
#include "util/ferm/transf.h"

using namespace cg_test;
using Fenn::LatticePropagator;
using Fenn::multi1d;

namespace {

using Action = Tamrik::WilsonTypeFermAct5D<LatticeFermion, GaugeLinks, GaugeLinks>;
using State = Action::State;

// Solves domain-wall propagators on a 4x4x4x8 lattice and holds each result against a value
// obtained another way: a momentum-space oracle, a second solver path, or the operator applied
// again to the solution. dwfAction builds the action from XML text, and propagate runs its
// quarkProp and hands back the solution, the XML output and the captured console text. The tests
// then read numbers out of that output with doubles and after. On4448 sets the lattice when it is
// constructed, so it has to come before the fields: the free tests declare it first, and the
// weak-field fixture has it as a base class.
struct On4448 {
  On4448() { useLattice({4, 4, 4, 8}); }
};

// Shared by the action's XML, the oracle's parameters and the even-odd operators built by hand
// below. The comparisons hold only while all of them use the same value.
const double overMass = 1.8;

Handle<Action> dwfAction(int n5, double mass) {
  Tamrik::WilsonTypeFermActsEnv::registerAll();
  std::ostringstream g;
  // Seventeen significant digits let a double survive the trip through text, so the action reads
  // back the same masses that the oracle is given.
  g.precision(17);
  g << "<FermionAction><FermAct>UNPRECONDITIONED_DWF</FermAct><OverMass>" << overMass << "</OverMass><Mass>"
    << mass << "</Mass><N5>" << n5 << "</N5>" << antiperiodic << "</FermionAction>";
  std::istringstream is(g.str());
  Fenn::XMLReader xml(is);
  return Handle<Action>(
      Tamrik::TheWilsonTypeFermAct5DFactory::Instance().createObject("UNPRECONDITIONED_DWF", xml, "/FermionAction"));
}

GaugeLinks unitLinks() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

using dwf_free::freeDifference;
using dwf_free::pointSource;

// xml is the same text on all nodes after the broadcast in propagate, while console holds what
// this node alone printed. ncg is the iteration total reported by quarkProp.
struct Solved {
  LatticePropagator sol;
  std::string xml;
  std::string console;
  int ncg = 0;
};

// quarkProp with the source at t_src = 0, j_decay = 3.
Solved propagate(const Action& act, const GaugeLinks& u, const LatticePropagator& src, bool obsvP, double rsd,
              int maxcg = 20000) {
  State state(act.createState(u));
  Solved r;
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  std::ostringstream text;
  // The buffer of std::cout is swapped for the duration of the solve, so what the library prints
  // through it lands in text. The old buffer has to go back before text is destroyed, or std::cout
  // would be left pointing at a dead buffer.
  std::streambuf* old = std::cout.rdbuf(text.rdbuf());
  act.quarkProp(r.sol, out, src, 0, 3, state, cgGroup("CG_INVERTER", rsd, maxcg), Tamrik::FULL, obsvP, r.ncg);
  std::cout.flush();
  std::cout.rdbuf(old);
  Fenn::pop(out);
  r.xml = out.str();
  // The tests build an XMLReader from this string on every node, so each node needs the same
  // complete document.
  Fenn::Internal::broadcast_str(r.xml);
  r.console = text.str();
  return r;
}

std::vector<double> doubles(Fenn::XMLReader& xml, const std::string& path) {
  multi1d<double> v;
  Fenn::read(xml, path, v);
  return std::vector<double>(v.data(), v.data() + v.size());
}

// The number after the last occurrence of key in the console text.
double after(const std::string& text, const std::string& key) {
  // A missing key gives -1, which no norm can be, so the caller's ASSERT_GE against zero turns a
  // message that was not printed into a failure.
  const std::size_t at = text.rfind(key);
  if (at == std::string::npos)
    return -1;
  // std::stod skips leading blanks and stops at the first character that cannot belong to the
  // number, so text after the value does no harm.
  return std::stod(text.substr(at + key.size()));
}

// The solves run to 1e-13 and the comparison allows 1e-10, which leaves room for the error of the
// solution to exceed the residual. obsvP selects the path and with it the name of the XML group;
// either way there must be 12 Qprop entries, one for each of 3 colours times 4 spins.
TEST(DWFFreeField, BothPropagatorPathsEqualTheMomentumSpacePropagator) {
  On4448 lattice;
  const dwf_free::Params p{overMass, 0.05, 8};
  const std::vector<dwf_free::Mat4> S = dwf_free::freeProp4(p);
  Handle<Action> act = dwfAction(8, 0.05);
  for (const bool obsvP : {false, true}) {
    const Solved r = propagate(*act, unitLinks(), pointSource(), obsvP, 1e-13);
    EXPECT_LT(freeDifference(r.sol, S), 1e-10) << "obsvP " << obsvP;
    std::istringstream is(r.xml);
    Fenn::XMLReader xml(is);
    const std::string group = obsvP ? "/out/DWF_QuarkProp4" : "/out/QuarkProp4";
    EXPECT_EQ(xml.count(group + "/Qprop"), 12);
  }
}

// Per time slice of the local sites, summed over the nodes: 3 (colour)
// times f(S(x)) of an oracle propagator.
template <class F> std::vector<double> slices(const std::vector<dwf_free::Mat4>& S, F f) {
  // The vector has the full time extent of 8 on every node, even where a node holds no site of
  // some slice. All nodes therefore make the same 8 calls to sumOverNodes below.
  std::vector<double> c(8, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    c[coordOf(i)[3]] += 3 * f(S[i]);
  for (double& v : c)
    v = sumOverNodes(v);
  return c;
}

// The largest difference is divided by the largest reference value, not taken entry by entry, so a
// tiny slice is judged against the peak. For a = {2, 0.001} and b = {2, 0} the result is 0.001 / 2
// = 5e-4. A size mismatch is reported but does not stop the function, hence the loop to the
// shorter length. If b is all zero the quotient is infinite or not a number, and the caller's
// EXPECT_LT fails.
double maxRelDiff(const std::vector<double>& a, const std::vector<double>& b) {
  EXPECT_EQ(a.size(), b.size());
  double d = 0, n = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    d = std::fmax(d, std::abs(a[i] - b[i]));
    n = std::fmax(n, std::abs(b[i]));
  }
  return d / n;
}

// The same propagators and correlators on every node grid: solved to the
// limit of double precision, each agrees with the oracle, which depends on
// no grid. The wall and midpoint fields come from the oracle's
// five-dimensional propagator.
TEST(DWFFreeField, SameOnEveryNodeGrid) {
  On4448 lattice;
  const dwf_free::Params p{overMass, 0.1, 4};
  const std::vector<dwf_free::Mat4> S = dwf_free::freeProp4(p);
  Handle<Action> act = dwfAction(4, 0.1);
  const Solved plain = propagate(*act, unitLinks(), pointSource(), false, 1e-15);
  EXPECT_LT(freeDifference(plain.sol, S), 1e-12);
  const Solved obs = propagate(*act, unitLinks(), pointSource(), true, 1e-15);
  EXPECT_LT(freeDifference(obs.sol, S), 1e-12);

  // The first index is the slice in the fifth dimension and the second the local site; the source
  // is the same point source as in the solves.
  const std::vector<std::vector<dwf_free::Mat4>> Q = dwf_free::freeProp5(p);
  std::vector<dwf_free::Mat4> wall(Q[0].size()), mid(Q[0].size());
  for (std::size_t i = 0; i < wall.size(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        // The physical quark lives on the two walls: sink spins of positive chirality come from
        // the last slice, N5 - 1 = 3, and the others from slice 0.
        wall[i][a][b] = dwf_free::plusSpin(a) ? Q[3][i][a][b] : Q[0][i][a][b];
        // The midpoint field takes its two chiralities from the slices either side of the middle,
        // N5/2 - 1 = 1 and N5/2 = 2.
        mid[i][a][b] = dwf_free::plusSpin(a) ? Q[1][i][a][b] : Q[2][i][a][b];
      }
  // Confirms that the wall field put together here is the solved propagator before the correlators
  // below are computed from it.
  EXPECT_LT(freeDifference(obs.sol, wall), 1e-12);
  // The sum of |m_ab|^2 is the spin trace of m^dag m, which is the pseudoscalar correlator at one
  // site.
  auto norm2 = [](const dwf_free::Mat4& m) {
    double v = 0;
    for (const auto& row : m)
      for (const C& z : row)
        v += std::norm(z);
    return v;
  };
  const wilson_oracle::Gam g3 = wilson_oracle::gammaMatrix(3);
  // Gives -Re tr(m^dag g3 m), with g3 the gamma matrix of the time direction.
  auto axial = [&](const dwf_free::Mat4& m) {
    C v = 0;
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int c = 0; c < 4; ++c)
          v += std::conj(m[a][b]) * g3[a][c] * m[c][b];
    return -v.real();
  };
  std::istringstream is(obs.xml);
  Fenn::XMLReader xml(is);
  const std::string g = "/out/DWF_QuarkProp4/";
  EXPECT_LT(maxRelDiff(doubles(xml, g + "DWF_Psuedo_Pseudo/mesprop"), slices(wall, norm2)), 1e-12);
  EXPECT_LT(maxRelDiff(doubles(xml, g + "DWF_MidPoint_Pseudo/mesprop"), slices(mid, norm2)), 1e-12);
  const std::vector<double> la = doubles(xml, g + "DWF_LocalAxial/mesprop"), want = slices(wall, axial);
  // The bound scales with the pseudoscalar value of the same slice, because the axial sum can come
  // close to zero, where a bound relative to itself would be too strict. slices sums over the
  // nodes, so it must be called on all of them, as it is here.
  for (std::size_t t = 0; t < want.size(); ++t)
    EXPECT_NEAR(la[t], want[t], 1e-12 * slices(wall, norm2)[t]) << t;

  // The conserved axial current in time from its point-split definition:
  // a_s = 1/2 [tr(Q_r^dag g5 g4 T_s) - tr(Q_r^dag g5 T_s) + tr(T_r^dag g5 g4 Q_s)
  //            + tr(T_r^dag g5 Q_s)], r = N5-1-s, T_s(x) = Q_s(x + t^), summed
  // with -1 on the first half of the slices and +1 on the second.
  std::vector<Coord> here, next;
  // The time coordinate of next is left unwrapped: a site at t = 7 gives 8. With time momenta (2n
  // + 1) pi / 8 the phase over 8 steps is -1, so the plane-wave sum supplies the antiperiodic
  // sign, which wrapping to 0 would lose.
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    Coord x = coordOf(i);
    here.push_back(x);
    ++x[3];
    next.push_back(x);
  }
  auto five = [&](const dwf_free::Momentum& k) { return dwf_free::slices5(k, p); };
  const std::vector<std::vector<dwf_free::Mat4>> Qx = dwf_free::positionAt(here, five);
  const std::vector<std::vector<dwf_free::Mat4>> Tx = dwf_free::positionAt(next, five);
  const wilson_oracle::Gam g5 = wilson_oracle::gammaMatrix(4);
  // g3 here is the g4 of the formula above, so this product is its g5 g4.
  wilson_oracle::Gam g54{};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 4; ++c)
        g54[a][b] += g5[a][c] * g3[c][b];
  // Spin trace of x^dag G y at one site. Colour is left out and comes back as the factor 3 in the
  // sum below.
  auto tr = [](const dwf_free::Mat4& x, const wilson_oracle::Gam& G, const dwf_free::Mat4& y) {
    C v = 0;
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int c = 0; c < 4; ++c)
          v += std::conj(x[a][b]) * G[a][c] * y[c][b];
    return v;
  };
  std::vector<double> cons(8, 0.0);
  const int N5 = 4;
  for (std::size_t i = 0; i < here.size(); ++i)
    for (int s5 = 0; s5 < N5; ++s5) {
      // The first factor comes from the mirrored slice: s5 = 0, 1, 2, 3 pairs with r5 = 3, 2, 1,
      // 0.
      const int r5 = N5 - 1 - s5;
      const C a = 0.5 * (tr(Qx[r5][i], g54, Tx[s5][i]) - tr(Qx[r5][i], g5, Tx[s5][i]) +
                         tr(Tx[r5][i], g54, Qx[s5][i]) + tr(Tx[r5][i], g5, Qx[s5][i]));
      // The current on the link from t to t + 1 is booked under t, the time of here and not of
      // next. With N5 = 4, slices 0 and 1 enter with -1 and slices 2 and 3 with +1.
      cons[here[i][3]] += 3 * (s5 < N5 / 2 ? -1.0 : 1.0) * a.real();
    }
  const std::vector<double> got = doubles(xml, g + "DWF_ConservedAxial/mesprop");
  ASSERT_EQ(got.size(), 8u);
  const std::vector<double> scale = slices(wall, norm2);
  double largest = 0;
  for (int t = 0; t < 8; ++t) {
    EXPECT_NEAR(got[t], sumOverNodes(cons[t]), 1e-12 * scale[t]) << t;
    largest = std::fmax(largest, std::abs(got[t]) / scale[t]);
  }
  EXPECT_GT(largest, 1e-3); // a current, not a vanishing sum
}

// Both base classes are constructed before the members, so the lattice is set by the time u and
// src are created.
class DWFWeakField : public ::testing::Test, private On4448 {
protected:
  void SetUp() override {
    // The fixture is built anew for each test and the seeds are fixed, so every test starts from
    // the same gauge field and source.
    randomGauge(u, 611, 0.3);
    randomField(src, 612);
  }
  GaugeLinks u;
  LatticePropagator src;
};

TEST_F(DWFWeakField, DriverWithCurrentsAgreesWithTheFourDimensionalSolver) {
  Handle<Action> act = dwfAction(8, 0.05);
  const Solved plain = propagate(*act, u, src, false, 1e-12);
  const Solved obs = propagate(*act, u, src, true, 1e-12);
  EXPECT_LT(relDiff(obs.sol, plain.sol), 1e-9);

  std::istringstream is(obs.xml);
  Fenn::XMLReader xml(is);
  const std::string g = "/out/DWF_QuarkProp4";
  ASSERT_EQ(xml.count(g + "/Qprop"), 12);
  int total = 0;
  for (int k = 1; k <= 12; ++k) {
    int c = -1, s = -1, n = 0;
    double resid = 1;
    // XPath counts from 1, while colour and spin count from 0 with spin running fastest. Entry k =
    // 6 is colour 5 / 4 = 1 and spin 5 % 4 = 1.
    const std::string q = g + "/Qprop[" + std::to_string(k) + "]";
    Fenn::read(xml, q + "/color_source", c);
    Fenn::read(xml, q + "/spin_source", s);
    Fenn::read(xml, q + "/n_count", n);
    Fenn::read(xml, q + "/resid", resid);
    EXPECT_EQ(c, (k - 1) / 4);
    EXPECT_EQ(s, (k - 1) % 4);
    EXPECT_LE(resid, 1e-12);
    total += n;
  }
  EXPECT_EQ(total, obs.ncg);
  const std::vector<double> bulk = doubles(xml, g + "/bulk_norm2");
  // One entry for each pair of slices at equal distance from the two walls, so N5 = 8 gives 4.
  ASSERT_EQ(bulk.size(), 4u);
  const std::vector<double> pp = doubles(xml, g + "/DWF_Psuedo_Pseudo/mesprop");
  ASSERT_EQ(pp.size(), 8u);
  double sum = 0;
  for (double v : pp)
    sum += v;
  // Entry 0 belongs to the walls themselves. It must equal the pseudoscalar correlator summed over
  // time and also the squared norm of the returned propagator, since all three are the same sum of
  // |S|^2 over the lattice.
  EXPECT_NEAR(bulk[0], sum, 1e-12 * sum);
  EXPECT_NEAR(bulk[0], value(Fenn::norm2(obs.sol)), 1e-12 * sum);
  for (const char* c : {"DWF_ConservedAxial", "DWF_LocalAxial", "DWF_MidPoint_Pseudo"})
    EXPECT_EQ(doubles(xml, g + "/" + c + "/mesprop").size(), 8u) << c;
  int t_dir = -1;
  Fenn::read(xml, g + "/time_direction/t_dir", t_dir);
  EXPECT_EQ(t_dir, 3);
}

// The five-dimensional axial current is conserved up to the mass and
// midpoint terms: the violation is far below the divergence itself.
TEST_F(DWFWeakField, WardIdentityHolds) {
  LatticePropagator point = pointSource();
  // The solve stands outside the primary-node branch because all nodes have to take part in it;
  // only the reading of the console text is left to the primary node.
  const Solved obs = propagate(*dwfAction(6, 0.1), u, point, true, 1e-13);
  if (Fenn::Layout::primaryNode()) {
    const double violation = after(obs.console, "check_dwf_ward_identity: Ward Identity violation: ");
    const double divA2 = after(obs.console, "check_dwf_ward_identity: |divA|^2    : ");
    ASSERT_GE(violation, 0) << obs.console;
    ASSERT_GT(divA2, 0);
    // The second message gives a squared norm, so its root is taken before comparing. With divA2 =
    // 4 the violation must stay below 2e-6.
    EXPECT_LT(violation, 1e-6 * std::sqrt(divA2));
  }
}

// D4 of the action inverts its propagator solver: the solver gives psi =
// (D4^-1 chi - chi) / (1 - m), so D4((1 - m) psi + chi) = chi; and D4's
// MINUS form is its adjoint.
TEST_F(DWFWeakField, EffectiveOperatorInvertsThePropagatorSolver) {
  const double m = 0.05;
  Handle<Action> act = dwfAction(6, m);
  State state(act->createState(u));
  const Tamrik::GroupXML_t inv = cgGroup("CG_INVERTER", 1e-13, 20000);
  Handle<Tamrik::SystemSolver<LatticeFermion>> q(act->qprop(state, inv));
  Handle<const Tamrik::LinearOperator<LatticeFermion>> D4(act->linOp4D(state, m, inv));
  LatticeFermion chi, psi = Fenn::zero, x, back;
  randomField(chi, 613);
  const Tamrik::SystemSolverResults_t res = (*q)(psi, chi);
  EXPECT_TRUE(res.converged);
  x = Fenn::Real(1 - m) * psi + chi;
  (*D4)(back, x, PLUS);
  EXPECT_LT(relDiff(back, chi), 1e-9);

  // If MINUS is the adjoint, then <b, D4 a> = <D4^dag b, a> for all a and b. Two independent
  // random vectors test this, with the tolerance relative to the product's own size.
  LatticeFermion a, b, Da, Ddb;
  randomField(a, 614);
  randomField(b, 615);
  (*D4)(Da, a, PLUS);
  (*D4)(Ddb, b, MINUS);
  const Fenn::Complex l = Fenn::innerProduct(b, Da), r = Fenn::innerProduct(Ddb, a);
  const C lc(l.elem().elem().elem().real(), l.elem().elem().elem().imag());
  const C rc(r.elem().elem().elem().real(), r.elem().elem().elem().imag());
  EXPECT_LT(std::abs(lc - rc), 1e-10 * std::abs(lc));
}

// Delta_L is Hermitian and shrinks as the fifth dimension grows.
TEST_F(DWFWeakField, ChiralityDefectIsHermitianAndShrinksWithN5) {
  LatticeFermion a, b;
  randomField(a, 616);
  randomField(b, 617);
  // A start value so large that the first N5 passes; after that each size must be below the one
  // before it.
  double last = 1e300;
  for (const int n5 : {4, 8, 12}) {
    Handle<Action> act = dwfAction(n5, 0.05);
    State state(act->createState(u));
    Handle<const Tamrik::LinearOperator<LatticeFermion>> D(act->DeltaLs(state, cgGroup("CG_INVERTER", 1e-13, 20000)));
    LatticeFermion Da, Db, Dam;
    (*D)(Da, a, PLUS);
    (*D)(Db, b, PLUS);
    (*D)(Dam, a, MINUS);
    // For a Hermitian operator the sign must make no difference, and here that is required to the
    // last bit.
    EXPECT_TRUE(allNodes(fill_test::sameBits(Da, Dam))) << n5;
    const Fenn::Complex l = Fenn::innerProduct(b, Da), r = Fenn::innerProduct(a, Db);
    const C lc(l.elem().elem().elem().real(), l.elem().elem().elem().imag());
    // The imaginary part is negated to turn <a, D b> into <D b, a>, which equals <b, D a> when D
    // is Hermitian. The bound uses |D a| |b|, the largest value the product can have, so an
    // accidentally small product does not tighten it.
    const C rc(r.elem().elem().elem().real(), -r.elem().elem().elem().imag());
    EXPECT_LT(std::abs(lc - rc), 1e-8 * std::sqrt(value(Fenn::norm2(Da)) * value(Fenn::norm2(b)))) << n5;
    // The same vector a is used for every N5, which makes the ratios |D a| / |a| comparable.
    const double size = std::sqrt(value(Fenn::norm2(Da)) / value(Fenn::norm2(a)));
    EXPECT_LT(size, last) << n5;
    last = size;
  }
}

// |chi - M psi| / |chi| over all slices, with M applied here.
double relResidual(const Tamrik::LinearOperatorArray<LatticeFermion>& M, const multi1d<LatticeFermion>& psi,
                   const multi1d<LatticeFermion>& chi) {
  const int N5 = chi.size();
  multi1d<LatticeFermion> mp(N5);
  M(mp, psi, PLUS);
  // Both sums run over all slices before the division, so this is one norm of the five-dimensional
  // vector and a single bad slice may be averaged down. chi must not vanish on every slice.
  double r = 0, c = 0;
  for (int s = 0; s < N5; ++s) {
    const LatticeFermion d = mp[s] - chi[s];
    r += value(Fenn::norm2(d));
    c += value(Fenn::norm2(chi[s]));
  }
  return std::sqrt(r / c);
}

// Every five-dimensional solve is held to RsdCG as a relative true
// residual, which CG on the normal equations does not give by itself: the
// action's qpropT and the even-odd solver over the even-odd operator.
TEST_F(DWFWeakField, FiveDimensionalSolvesMeetRsdCGAsARelativeTrueResidual) {
  const int N5 = 8;
  // At 1e-7 the residual lies far above rounding error, so the reported value and the one
  // recomputed by relResidual can be required to agree to one part in a thousand.
  const double m = 0.02, rsd = 1e-7;
  Handle<Action> act = dwfAction(N5, m);
  State state(act->createState(u));
  multi1d<LatticeFermion> chi(N5);
  for (int s = 0; s < N5; ++s)
    randomField(chi[s], 660 + s);
  Handle<const Tamrik::LinearOperatorArray<LatticeFermion>> M(act->linOp(state));

  Handle<Tamrik::SystemSolverArray<LatticeFermion>> full(act->qpropT(state, cgGroup("CG_INVERTER", rsd, 20000)));
  ASSERT_EQ(full->size(), N5);
  multi1d<LatticeFermion> x(N5);
  for (int s = 0; s < N5; ++s)
    x[s] = Fenn::zero;
  const Tamrik::SystemSolverResults_t rf = (*full)(x, chi);
  EXPECT_TRUE(rf.converged);
  const double tf = relResidual(*M, x, chi);
  EXPECT_LE(tf, rsd);
  EXPECT_NEAR(value(rf.resid), tf, 1e-3 * tf);

  // The target is written out as text here and has to stay equal to rsd above, which is what the
  // result is checked against.
  std::istringstream is("<P><RsdCG>1e-7</RsdCG><MaxCG>20000</MaxCG></P>");
  Fenn::XMLReader xml(is);
  const Tamrik::SysSolverCGParams cg(xml, "/P");
  Tamrik::AnisoParam_t aniso;
  Handle<const Tamrik::EvenOddPrecLinearOperatorArray<LatticeFermion, GaugeLinks, GaugeLinks>> E(
      new Tamrik::EvenOddPrecDWLinOpArray(state, overMass, m, N5, aniso));
  // The inner solver works on the same operator E that the propagator solver uses, and RsdCG is
  // passed once more as the target for the whole system.
  const Tamrik::PrecFermAct5DQprop<LatticeFermion, GaugeLinks, GaugeLinks> prec(
      E,
      Handle<Tamrik::SystemSolverArray<LatticeFermion>>(new Tamrik::LinOpSysSolverCGArray<LatticeFermion>(
          E.cast<const Tamrik::LinearOperatorArray<LatticeFermion>>(), cg)),
      cg.RsdCG);
  multi1d<LatticeFermion> y(N5);
  for (int s = 0; s < N5; ++s)
    y[s] = Fenn::zero;
  const Tamrik::SystemSolverResults_t rp = prec(y, chi);
  EXPECT_TRUE(rp.converged);
  // y is judged with the unpreconditioned operator M, so the residual covers the even and odd
  // sites of the full system and not just the preconditioned part.
  const double tp = relResidual(*M, y, chi);
  EXPECT_LE(tp, rsd);
  EXPECT_NEAR(value(rp.resid), tp, 1e-3 * tp);
}

// The effective operator of the even-odd operators is the same operator as
// that of the unpreconditioned ones.
TEST_F(DWFWeakField, EvenOddEffectiveOperatorEqualsTheUnpreconditionedOne) {
  const int N5 = 6;
  const double m = 0.05;
  Handle<Action> act = dwfAction(N5, m);
  State state(act->createState(u));
  std::istringstream is("<P><RsdCG>1e-13</RsdCG><MaxCG>20000</MaxCG></P>");
  Fenn::XMLReader xml(is);
  const Tamrik::SysSolverCGParams cg(xml, "/P");
  Tamrik::AnisoParam_t aniso;
  using EO = Tamrik::EvenOddPrecLinearOperatorArray<LatticeFermion, GaugeLinks, GaugeLinks>;
  // The two operators differ only in their mass: the quark mass m first, then mass 1, the
  // Pauli-Villars operator.
  const Tamrik::UnprecPPDWF4DLinOp<LatticeFermion, GaugeLinks, GaugeLinks> pp(
      Handle<const EO>(new Tamrik::EvenOddPrecDWLinOpArray(state, overMass, m, N5, aniso)),
      Handle<const EO>(new Tamrik::EvenOddPrecDWLinOpArray(state, overMass, 1.0, N5, aniso)), cg);
  Handle<const Tamrik::LinearOperator<LatticeFermion>> un(act->linOp4D(state, m, cgGroup("CG_INVERTER", 1e-13, 20000)));
  LatticeFermion psi, a, b;
  randomField(psi, 670);
  for (const PlusMinus sign : {PLUS, MINUS}) {
    pp(a, psi, sign);
    (*un)(b, psi, sign);
    EXPECT_LT(relDiff(a, b), 1e-10) << sign;
  }
}

TEST_F(DWFWeakField, HermitianFormIsGamma5ReflectionTimesTheOperator) {
  Handle<Action> act = dwfAction(4, 0.05);
  State state(act->createState(u));
  Handle<const Tamrik::LinearOperatorArray<LatticeFermion>> M(act->linOp(state));
  Handle<const Tamrik::LinearOperatorArray<LatticeFermion>> H(act->hermitianLinOp(state));
  ASSERT_EQ(H->size(), 4);
  multi1d<LatticeFermion> psi(4), Mpsi(4), Hp(4), Hm(4);
  for (int s = 0; s < 4; ++s)
    randomField(psi[s], 620 + s);
  (*M)(Mpsi, psi, PLUS);
  (*H)(Hp, psi, PLUS);
  (*H)(Hm, psi, MINUS);
  for (int s = 0; s < 4; ++s) {
    // Multiplication by gamma5 goes with a reflection of the fifth dimension: slice 0 of the
    // result comes from slice 3 of M psi, slice 1 from slice 2. Both signs must give this, as the
    // form is its own adjoint.
    const LatticeFermion want = Fenn::Gamma(15) * Mpsi[3 - s];
    EXPECT_TRUE(allNodes(fill_test::sameBits(Hp[s], want))) << s;
    EXPECT_TRUE(allNodes(fill_test::sameBits(Hm[s], want))) << s;
  }
}

TEST(DwfFld, DirectionsAreInverseAndPlaceTheWalls) {
  On4448 lattice;
  // Covers a single slice, where both walls coincide, as well as an even and an odd length.
  for (const int n5 : {1, 2, 5}) {
    multi1d<LatticeFermion> psi(n5), a, b;
    for (int s = 0; s < n5; ++s)
      randomField(psi[s], 630 + s);
    Tamrik::DwfFld(a, psi, PLUS);
    Tamrik::DwfFld(b, a, MINUS);
    ASSERT_EQ(b.size(), n5);
    for (int s = 0; s < n5; ++s)
      EXPECT_LT(relDiff(b[s], psi[s]), 1e-15) << n5 << " " << s;
    Tamrik::DwfFld(a, psi, MINUS);
    Tamrik::DwfFld(b, a, PLUS);
    for (int s = 0; s < n5; ++s)
      EXPECT_LT(relDiff(b[s], psi[s]), 1e-15) << n5 << " " << s;
  }
  // With only slice 0 filled, the negative chirality must stay there, the positive one must move
  // to the last slice, and slices 1 to 3 must remain exactly zero.
  multi1d<LatticeFermion> t(5), w;
  for (int s = 0; s < 5; ++s)
    t[s] = Fenn::zero;
  randomField(t[0], 640);
  Tamrik::DwfFld(w, t, PLUS);
  const LatticeFermion pm = Fenn::chiralProjectMinus(t[0]), pp = Fenn::chiralProjectPlus(t[0]);
  EXPECT_TRUE(allNodes(fill_test::sameBits(w[0], pm)));
  EXPECT_TRUE(allNodes(fill_test::sameBits(w[4], pp)));
  for (int s = 1; s < 4; ++s)
    EXPECT_EQ(value(Fenn::norm2(w[s])), 0.0);
}

TEST(IsChiralVector, Cases) {
  On4448 lattice;
  LatticeFermion chi, plus, minus, mixed, nearly, zero = Fenn::zero;
  randomField(chi, 650);
  plus = Fenn::chiralProjectPlus(chi);
  minus = Fenn::chiralProjectMinus(chi);
  mixed = plus + minus;
  nearly = plus + Fenn::Real(1e-7) * minus; // minority weight about 1e-14
  // The factor 1e-3 gives a minority weight of about 1e-6, which already counts as mixed, while
  // the 1e-14 above still counts as chiral. The zero vector belongs to both chiralities and is
  // expected to report CH_MINUS.
  LatticeFermion tilted = plus + Fenn::Real(1e-3) * minus;
  struct Case {
    const char* name;
    const LatticeFermion& f;
    int want;
  } cases[] = {{"P+ chi", plus, Tamrik::CH_PLUS},   {"P- chi", minus, Tamrik::CH_MINUS},
               {"zero", zero, Tamrik::CH_MINUS},    {"mixed", mixed, 0},
               {"tiny minority", nearly, Tamrik::CH_PLUS}, {"1e-6 minority", tilted, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(Tamrik::isChiralVector(c.f)), c.want) << c.name;
}

} // namespace
