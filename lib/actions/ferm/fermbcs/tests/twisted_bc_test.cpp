// The twisted fermion condition: its link phases site by site, its record
// written and read back, and the free Wilson operator on the twisted links,
// whose plane waves must carry the momenta p + pi phi / L.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermbcs/twisted_fermbc.h"
#include "actions/ferm/fermstates/fermstate.h"
#include "actions/ferm/linop/unprec_wilson_linop_w.h"
#include "wilson_oracle.h"

using namespace physics_test;
using namespace wilson_oracle;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using LF = Fenn::LatticeFermion;

namespace {

const double pi = 3.14159265358979323846;

class Twisted : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Tamrik::WilsonTypeFermBCEnv::registerAll(); }
  void SetUp() override { useLattice({4, 4, 4, 4}); }
};

std::string twistGroup(const std::string& boundary, const std::string& phases, const std::string& dirs) {
  return "<P><FermionBC><FermBC>TWISTED_FERMBC</FermBC><boundary>" + boundary + "</boundary><phases_by_pi>" +
         phases + "</phases_by_pi><phases_dir>" + dirs + "</phases_dir></FermionBC></P>";
}

Handle<Tamrik::WilsonFermBC> reader(const std::string& text) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  return Tamrik::WilsonTypeFermBCEnv::reader(xml, "/P");
}

TEST_F(Twisted, EveryLinkOfATwistedDirectionTakesItsPhase) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  useLattice({4, 4, 6, 8});
  randomGauge(u, 31);
  // Two half twists of direction 2 multiply; direction 1 gets phase 1.
  auto bc = reader(twistGroup("1 1 1 -1", "1 0.5 0.5", "0 2 2"));
  EXPECT_TRUE(bc->nontrivialP());
  GaugeLinks v = u;
  bc->modify(v);
  const double phase[4] = {pi / 4, 0, pi / 6, 0};
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      const C f = std::polar(1.0, phase[mu]) * (mu == 3 && x[3] == 7 ? -1.0 : 1.0);
      const Mat3 a = get(u[mu].elem(i)), b = get(v[mu].elem(i));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) worst = std::fmax(worst, std::abs(b.e[r][c] - f * a.e[r][c]));
    }
  EXPECT_LT(maxOverNodes(worst), 1e-15);

  // zero and modifyF change nothing.
  GaugeLinks f = u;
  bc->zero(f);
  LF psi, psi0;
  randomField(psi, 8);
  psi0 = psi;
  bc->modifyF(psi);
  bool same = true;
  for (int mu = 0; mu < 4; ++mu) same = same && fill_test::sameBits(f[mu], u[mu]);
  EXPECT_TRUE(allNodes(same && fill_test::sameBits(psi, psi0)));
}

TEST_F(Twisted, RecordRoundTrips) {
  std::istringstream is(twistGroup("1 -1 1 1", "0.25 -0.5 1", "2 1 0"));
  Fenn::XMLReader xml(is);
  const Tamrik::TwistedFermBCParams p(xml, "/P/FermionBC");
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "P");
  write(out, "FermionBC", p);
  Fenn::pop(out);
  std::istringstream back(out.printCurrentContext());
  Fenn::XMLReader xml2(back);
  Tamrik::TwistedFermBCParams q;
  read(xml2, "/P/FermionBC", q);
  ASSERT_EQ(q.boundary.size(), 4);
  ASSERT_EQ(q.phases_by_pi.size(), 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.boundary[i], p.boundary[i]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(q.phases_dir[i], p.phases_dir[i]);
    EXPECT_EQ(q.phases_by_pi[i].elem().elem().elem().elem(), p.phases_by_pi[i].elem().elem().elem().elem());
  }
  std::istringstream again(out.printCurrentContext());
  Fenn::XMLReader xml3(again);
  EXPECT_NE(dynamic_cast<const Tamrik::TwistedFermBC<LF>*>(&*Tamrik::WilsonTypeFermBCEnv::reader(xml3, "/P")),
            nullptr);
}

// On the unit field the twisted links are the constant phases e^{i a_mu},
// a_mu = pi phi_mu / L_mu, so a plane wave e^{ipx} u (p allowed by the
// boundary factors) is an eigenvector of M with the free symbol at p + a:
//   M(q) = m + sum (1 - cos q_mu) + i sum gamma_mu sin q_mu.
TEST_F(Twisted, FreeWilsonPlaneWavesCarryTheTwist) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  const double phi[4] = {0.5, 1.0, -0.3, 0.0};
  const double mass = 0.2;
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  auto bc = reader(twistGroup("1 1 1 -1", "0.5 1 -0.3", "0 1 2"));
  const Tamrik::CreateSimpleFermState<LF, GaugeLinks, GaugeLinks> make(bc);
  const Handle<Tamrik::WilsonFermState> fs(make(u));
  const Tamrik::UnprecWilsonLinOp M(fs, Fenn::Real(mass));

  const int ns[][4] = {{0, 0, 0, 0}, {1, 3, 2, 1}, {2, 1, 0, 3}};
  for (const auto& n : ns) {
    double p[4], q[4];
    for (int mu = 0; mu < 4; ++mu) {
      p[mu] = (2 * pi * n[mu] + (mu == 3 ? pi : 0.0)) / L[mu];
      q[mu] = p[mu] + pi * phi[mu] / L[mu];
    }
    const Spinor amp = spinorAt(17, Coord{0, 0, 0, 0});
    auto wave = [&](const Coord& x) {
      return add(Spinor{}, amp, std::polar(1.0, p[0] * x[0] + p[1] * x[1] + p[2] * x[2] + p[3] * x[3]));
    };
    for (int sign : {+1, -1}) {
      Gam m{};
      for (int a = 0; a < 4; ++a) m[a][a] = mass;
      for (int mu = 0; mu < 4; ++mu) {
        const Gam g = gammaMatrix(mu);
        for (int a = 0; a < 4; ++a) {
          m[a][a] += 1 - std::cos(q[mu]);
          for (int b = 0; b < 4; ++b) m[a][b] += C(0, sign * std::sin(q[mu])) * g[a][b];
        }
      }
      LF psi, chi = Fenn::zero;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) put(psi.elem(i), wave(coordOf(i)));
      M(chi, psi, sign > 0 ? Tamrik::PLUS : Tamrik::MINUS);
      EXPECT_LT(relDiffTo(chi, [&](int i) { return spinMul(m, wave(coordOf(i))); }), 1e-13)
          << "n " << n[0] << n[1] << n[2] << n[3] << " sign " << sign;
    }
  }
}

} // namespace
