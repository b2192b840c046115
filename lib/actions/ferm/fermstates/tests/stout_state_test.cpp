// The stout-smeared states: no smearing gives the links of a simple state
// bit for bit; one step gives SU(3) links with a higher plaquette; a
// condition that multiplies links is applied once to the smeared links, one
// that sets them at every level; the force chain agrees with a finite
// difference of a functional of the smeared links; the SLIC and gauge
// states; the refused and default XML.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/fermstates/stout_fermstate.h"
#include "actions/gauge/gaugestates/gaugestates.h"
#include "actions/gauge/gaugestates/stout_gauge_state.h"
#include "meas/glue/mesplq.h"
#include "physics_fixture.h"
#include "util/gauge/stout_utils.h"

using namespace physics_test;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using LF = Fenn::LatticeFermion;
using FState = Tamrik::FermState<LF, GaugeLinks, GaugeLinks>;
using GState = Tamrik::GaugeState<GaugeLinks, GaugeLinks>;

namespace {

class Stout : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Tamrik::CreateFermStateEnv::registerAll();
    Tamrik::CreateGaugeStateEnv::registerAll();
  }
  void SetUp() override {
    useLattice({4, 4, 4, 8});
    randomGauge(u, 23, 0.5);
  }
  GaugeLinks u;
};

Handle<Tamrik::CreateFermStateW> fermCreator(const std::string& state) {
  std::istringstream is("<A><FermState>" + state + "</FermState></A>");
  Fenn::XMLReader xml(is);
  return Tamrik::CreateFermStateEnv::reader(xml, "/A");
}

Handle<Tamrik::CreateGaugeState<GaugeLinks, GaugeLinks>> gaugeCreator(const std::string& state) {
  std::istringstream is("<A><GaugeState>" + state + "</GaugeState></A>");
  Fenn::XMLReader xml(is);
  return Tamrik::CreateGaugeStateEnv::reader(xml, "/A");
}

std::string smearing(double rho, int n, int orthog) {
  std::ostringstream s;
  s << "<rho>" << rho << "</rho><n_smear>" << n << "</n_smear>";
  if (orthog >= -1) s << "<orthog_dir>" << orthog << "</orthog_dir>";
  return s.str();
}

const std::string antiT = "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";
const std::string twisted =
    "<FermionBC><FermBC>TWISTED_FERMBC</FermBC><boundary>1 1 1 -1</boundary>"
    "<phases_by_pi>0.3 0.2 0.7</phases_by_pi><phases_dir>0 1 2</phases_dir></FermionBC>";
// The twisted kind with no twist: the antiperiodic sign alone.
const std::string twistedSignOnly =
    "<FermionBC><FermBC>TWISTED_FERMBC</FermBC><boundary>1 1 1 -1</boundary>"
    "<phases_by_pi>0 0 0</phases_by_pi><phases_dir>0 1 2</phases_dir></FermionBC>";
const std::string sfTrivial = "<FermionBC><FermBC>SCHROEDINGER_TRIVIAL_FERMBC</FermBC><SchrPhiMult>1</SchrPhiMult>"
                              "<decay_dir>3</decay_dir><loop_extent>1</loop_extent><theta>0.2 0 0</theta>"
                              "</FermionBC>";
const std::string periodicG = "<GaugeBC><Name>PERIODIC_GAUGEBC</Name></GaugeBC>";

bool sameLinks(const GaugeLinks& a, const GaugeLinks& b) {
  bool ok = a.size() == b.size();
  for (int mu = 0; ok && mu < a.size(); ++mu) ok = fill_test::sameBits(a[mu], b[mu]);
  return allNodes(ok);
}

double wPlaq(const GaugeLinks& v) {
  Fenn::Real w, s, t, link;
  Tamrik::MesPlq(v, w, s, t, link);
  return w.elem().elem().elem().elem();
}

// A twist too: applied to the links once, as the simple state does.
TEST_F(Stout, NoStepGivesTheSimpleStateLinksBitForBit) {
  for (const std::string& bc : {antiT, twisted}) {
    auto stout = fermCreator("<Name>STOUT_FERM_STATE</Name>" + smearing(0.2, 0, 4) + bc);
    auto simple = fermCreator("<Name>SIMPLE_FERM_STATE</Name>" + bc);
    const Handle<FState> a((*stout)(u)), b((*simple)(u));
    EXPECT_TRUE(sameLinks(a->getLinks(), b->getLinks())) << bc;
  }
  auto g = gaugeCreator("<Name>STOUT_GAUGE_STATE</Name>" + smearing(0.2, 0, 4) + periodicG);
  const Handle<GState> s((*g)(u));
  EXPECT_TRUE(sameLinks(s->getLinks(), u));
}

TEST_F(Stout, OneStepGivesSU3LinksWithAHigherPlaquette) {
  const double before = wPlaq(u);
  for (const char* name : {"STOUT_FERM_STATE", "SLIC_FERM_STATE"}) {
    auto c = fermCreator(std::string("<Name>") + name + "</Name>" + smearing(0.1, 1, 4) +
                         "<FermionBC><FermBC>PERIODIC_FERMBC</FermBC></FermionBC>");
    const Handle<FState> s((*c)(u));
    EXPECT_LT(su3Defect(s->getLinks()), 1e-12) << name;
    EXPECT_GT(wPlaq(s->getLinks()), before + 1e-3) << name;
  }
  auto g = gaugeCreator("<Name>STOUT_GAUGE_STATE</Name>" + smearing(0.1, 1, 4) + periodicG);
  const Handle<GState> s((*g)(u));
  EXPECT_LT(su3Defect(s->getLinks()), 1e-12);
  EXPECT_GT(wPlaq(s->getLinks()), before + 1e-3);
  // The fermion state with a periodic condition smears exactly as the gauge
  // state does.
  auto f = fermCreator("<Name>STOUT_FERM_STATE</Name>" + smearing(0.1, 1, 4) +
                       "<FermionBC><FermBC>PERIODIC_FERMBC</FermBC></FermionBC>");
  const Handle<FState> fs((*f)(u));
  EXPECT_TRUE(sameLinks(fs->getLinks(), s->getLinks()));
}

// Smearing commutes with a constant phase per direction and with the sign
// on the links that wrap around (every staple of a link picks up the
// link's own factor), so a condition made of those is applied once, to the
// smeared links: n_smear + 1 applications would give n_smear + 1 twists and
// a sign that cancels for odd n_smear. A condition that sets links holds
// them at every level the next step starts from. The expected links are
// built here from the smearing routine and the condition itself.
TEST_F(Stout, MultiplyingConditionIsAppliedOnceSettingOneAtEveryLevel) {
  struct Case {
    const std::string* bc;
    int n_smear;
    bool every_level;
  };
  const Case cases[] = {{&twisted, 1, false},         {&twisted, 2, false}, {&twistedSignOnly, 1, false},
                        {&twistedSignOnly, 3, false}, {&antiT, 1, false},   {&sfTrivial, 2, true}};
  for (const Case& k : cases)
    for (const char* name : {"STOUT_FERM_STATE", "SLIC_FERM_STATE"}) {
      const std::string group = smearing(0.1, k.n_smear, 4) + *k.bc;
      auto c = fermCreator(std::string("<Name>") + name + "</Name>" + group);
      const Handle<FState> s((*c)(u));
      std::istringstream is("<A>" + group + "</A>");
      Fenn::XMLReader xml(is);
      const Tamrik::StoutFermStateParams p(xml, "/A");
      const auto bc = s->getFermBC();
      GaugeLinks want = u;
      if (k.every_level) bc->modify(want);
      for (int i = 0; i < k.n_smear; ++i) {
        GaugeLinks next(4);
        Tamrik::Stouting::smear_links(want, next, p.smear_dirs, p.rho_matrix);
        want = next;
        if (k.every_level) bc->modify(want);
      }
      if (!k.every_level) bc->modify(want);
      double worst = 0;
      for (int mu = 0; mu < 4; ++mu) worst = std::fmax(worst, relDiff(s->getLinks()[mu], want[mu]));
      EXPECT_LT(worst, 1e-13) << name << " n_smear " << k.n_smear << " " << *k.bc;
    }
}

Mat3 expI(const Mat3& X, double eps) {
  Mat3 r = Mat3::unit(), term = Mat3::unit();
  for (int k = 1; k < 30; ++k) {
    term = term * X;
    for (auto& row : term.e)
      for (auto& z : row) z *= C(0, eps) / double(k);
    r = [&] {
      Mat3 s = r;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) s.e[a][b] += term.e[a][b];
      return s;
    }();
  }
  return r;
}

// A hermitian traceless matrix from a seed.
Mat3 hermitian(std::uint64_t seed) {
  Mat3 h;
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < 3; ++b) {
      const C z(fill_test::mixed(seed, a, b), a == b ? 0.0 : fill_test::mixed(seed, a, b + 7));
      h.e[a][b] = z;
      h.e[b][a] = std::conj(z);
    }
  const C tr = (h.e[0][0] + h.e[1][1] + h.e[2][2]) / 3.0;
  for (int a = 0; a < 3; ++a) h.e[a][a] -= tr;
  return h;
}

// S(U) = sum_x,mu Re tr(M_mu(x) V_mu(x)), V the state's links: its force with
// respect to V is M, and for U_nu(x) -> exp(i e X) U_nu(x) the state's deriv
// G must give dS/de = Re tr(G_nu(x) i X).
TEST_F(Stout, ForceChainIsTheDerivativeOfASmearedLinkFunctional) {
  GaugeLinks M(4);
  for (int mu = 0; mu < 4; ++mu) randomField(M[mu], 90 + mu);
  const std::string cases[] = {"<Name>STOUT_FERM_STATE</Name>" + smearing(0.12, 2, 4) + antiT,
                               "<Name>STOUT_FERM_STATE</Name>" + smearing(0.15, 1, 3) + antiT,
                               "<Name>STOUT_FERM_STATE</Name>" + smearing(0.1, 2, 4) + sfTrivial,
                               "<Name>STOUT_FERM_STATE</Name>" + smearing(0.12, 2, 4) + twisted};
  auto action = [&](const Tamrik::CreateFermStateW& c, const GaugeLinks& w) {
    const Handle<FState> s(c(w));
    double sum = 0;
    for (int mu = 0; mu < 4; ++mu)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
        sum += ([&] {
          const Mat3 p = get(M[mu].elem(i)) * get(s->getLinks()[mu].elem(i));
          return (p.e[0][0] + p.e[1][1] + p.e[2][2]).real();
        })();
    return sumOverNodes(sum);
  };
  // Links at the time boundary (fixed under the SF condition) and inside.
  const Coord sites[] = {{0, 0, 0, 0}, {1, 2, 3, 7}, {3, 1, 0, 4}, {2, 3, 1, 6}};
  for (const std::string& text : cases) {
    auto c = fermCreator(text);
    const Handle<FState> s((*c)(u));
    GaugeLinks G = M;
    s->deriv(G);
    int k = 0;
    for (const Coord& x : sites)
      for (int nu : {0, 3}) {
        const Mat3 X = hermitian(1000 + k++);
        Fenn::multi1d<int> xc(4);
        for (int d = 0; d < 4; ++d) xc[d] = x[d];
        const bool mine = Fenn::Layout::nodeNumber(xc) == Fenn::Layout::nodeNumber();
        const int i = mine ? Fenn::Layout::linearSiteIndex(xc) : -1;
        auto moved = [&](double eps) {
          GaugeLinks w = u;
          if (mine) put(w[nu].elem(i), expI(X, eps) * get(u[nu].elem(i)));
          return action(*c, w);
        };
        const double h = 1e-3;
        const double fd = (8.0 * (moved(h) - moved(-h)) - (moved(2 * h) - moved(-2 * h))) / (12.0 * h);
        double predicted = 0;
        if (mine) {
          Mat3 iX = X;
          for (auto& row : iX.e)
            for (auto& z : row) z *= C(0, 1);
          const Mat3 p = get(G[nu].elem(i)) * iX;
          predicted = (p.e[0][0] + p.e[1][1] + p.e[2][2]).real();
        }
        predicted = sumOverNodes(predicted);
        EXPECT_NEAR(predicted, fd, 1e-8 * std::fmax(1.0, std::fabs(fd))) << text << " dir " << nu;
      }
  }
}

// The SLIC state shares the stout links but takes its force on the thin
// links: F[mu] = U0[mu] F[mu].
TEST_F(Stout, SlicStateKeepsTheThinLinksForItsForce) {
  const std::string p = smearing(0.1, 2, 4) + antiT;
  auto slic = fermCreator("<Name>SLIC_FERM_STATE</Name>" + p);
  auto stout = fermCreator("<Name>STOUT_FERM_STATE</Name>" + p);
  const Handle<FState> a((*slic)(u)), b((*stout)(u));
  EXPECT_TRUE(sameLinks(a->getLinks(), b->getLinks()));
  const auto& s = dynamic_cast<const Tamrik::SLICFermState<LF, GaugeLinks, GaugeLinks>&>(*a);
  EXPECT_TRUE(sameLinks(s.getThinLinks(), u));
  GaugeLinks F(4);
  for (int mu = 0; mu < 4; ++mu) randomField(F[mu], 50 + mu);
  GaugeLinks want(4);
  for (int mu = 0; mu < 4; ++mu) want[mu] = u[mu] * F[mu];
  a->deriv(F);
  EXPECT_TRUE(sameLinks(F, want));
  GaugeLinks wrong(3);
  EXPECT_THROW(a->deriv(wrong), std::string);
  EXPECT_THROW(b->deriv(wrong), std::string);
}

TEST_F(Stout, MisspeltKeysAreRefusedAndTheDefaultIsSpatial) {
  for (const char* bad : {"<rh0>0.1</rh0><n_smear>1</n_smear>", "<rho>0.1</rho><nsmear>1</nsmear>",
                          "<rho>0.1</rho><n_smear>-2</n_smear>"}) {
    try {
      fermCreator(std::string("<Name>STOUT_FERM_STATE</Name>") + bad + antiT);
      ADD_FAILURE() << bad;
    } catch (const std::string& e) {
      EXPECT_EQ(e.rfind("Failed to read stout action XML:", 0), 0u) << e;
    }
    EXPECT_THROW(gaugeCreator(std::string("<Name>STOUT_GAUGE_STATE</Name>") + bad + periodicG), std::string);
  }
  // Without orthog_dir the time links are left as they are.
  auto c = fermCreator("<Name>STOUT_FERM_STATE</Name>" + smearing(0.1, 2, -2) +
                       "<FermionBC><FermBC>PERIODIC_FERMBC</FermBC></FermionBC>");
  const Handle<FState> s((*c)(u));
  EXPECT_TRUE(allNodes(fill_test::sameBits(s->getLinks()[3], u[3])));
  EXPECT_FALSE(allNodes(fill_test::sameBits(s->getLinks()[0], u[0])));
  std::istringstream is("<A><rho>0.1</rho><n_smear>1</n_smear></A>");
  Fenn::XMLReader xml(is);
  const Tamrik::StoutFermStateParams p(xml, "/A");
  EXPECT_EQ(p.orthog_dir, 3);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_EQ(p.smear_dirs[mu], mu != 3);
    for (int nu = 0; nu < 4; ++nu)
      EXPECT_EQ(p.rho_matrix(mu, nu).elem().elem().elem().elem(), mu != nu && mu != 3 && nu != 3 ? 0.1 : 0.0);
  }
}

} // namespace
