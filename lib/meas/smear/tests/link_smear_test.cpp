// The link smearings against constructions of their own: APE as the SU(3)
// matrix nearest to the staple sum built link by link, stout against its
// defining exponential, HYP by its limits (thin inner levels give APE), by
// the hypercube it may reach and by its unit and covariance properties; and
// the parameter groups read and written through the factory.

#include <gtest/gtest.h>

#include "init/handle.h"
#include "meas/smear/ape_link_smearing.h"
#include "meas/smear/ape_smear.h"
#include "meas/smear/hyp_link_smearing.h"
#include "meas/smear/hyp_smear.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/no_link_smearing.h"
#include "meas/smear/stout_link_smearing.h"
#include "meas/smear/stout_smear.h"
#include "smear_oracle.h"

using namespace smear_test;
using Tamrik::Handle;
using Tamrik::LinkSmearing;

namespace {

class LinkSmear : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 8});
    Tamrik::LinkSmearingEnv::registerAll();
  }
};

// The product the factory makes of key from the element LinkSmearing of a
// text.
Handle<LinkSmearing> make(const std::string& key, const std::string& body) {
  Doc doc("<LinkSmearing><LinkSmearingType>" + key + "</LinkSmearingType>" + body +
          "</LinkSmearing>");
  return Handle<LinkSmearing>(
      Tamrik::TheLinkSmearingFactory::Instance().createObject(key, doc.xml, "/LinkSmearing"));
}

Gauge smeared(const std::string& key, const std::string& body, const Gauge& u) {
  Gauge v = u;
  (*make(key, body))(v);
  return v;
}

Fenn::Real real(double x) {
  return Fenn::Real(x);
}

// One member of every kind, tightly projected.
struct Kind {
  const char* key;
  const char* body;
};
const Kind kinds[] = {
    {"APE_SMEAR",
     "<version>2</version><link_smear_num>2</link_smear_num><link_smear_fact>2.5</link_smear_fact>"
     "<no_smear_dir>-1</no_smear_dir><BlkMax>400</BlkMax><BlkAccu>1e-16</BlkAccu>"},
    {"APE_SMEAR",
     "<version>2</version><link_smear_num>1</link_smear_num><link_smear_fact>1.5</link_smear_fact>"
     "<no_smear_dir>3</no_smear_dir><BlkMax>400</BlkMax><BlkAccu>1e-16</BlkAccu>"},
    {"HYP_SMEAR",
     "<version>5</version><alpha1>0.75</alpha1><alpha2>0.6</alpha2><alpha3>0.3</alpha3>"
     "<num_smear>1</num_smear><no_smear_dir>-1</no_smear_dir><BlkMax>400</BlkMax><BlkAccu>1e-16</"
     "BlkAccu>"},
    {"HYP_SMEAR",
     "<version>5</version><alpha1>0.75</alpha1><alpha2>0.6</alpha2><alpha3>0.3</alpha3>"
     "<num_smear>2</num_smear><no_smear_dir>3</no_smear_dir><BlkMax>400</BlkMax><BlkAccu>1e-16</"
     "BlkAccu>"},
    {"STOUT_SMEAR",
     "<version>3</version><link_smear_num>2</link_smear_num><link_smear_fact>0.1</link_smear_fact>"
     "<smear_dirs>1 1 1 1</smear_dirs>"},
    {"STOUT_SMEAR",
     "<version>2</version><link_smear_num>1</link_smear_num><link_smear_fact>0.15</link_smear_fact>"
     "<no_smear_dir>3</no_smear_dir>"},
};

TEST_F(LinkSmear, UnitLinksStayUnitAndRandomLinksStaySU3) {
  Gauge one, u;
  Links{}.fill(one);
  Links{41, 1.0}.fill(u);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(std::string(k.key) + k.body);
    EXPECT_LT(maxLinkDiff(smeared(k.key, k.body, one), one), 1e-14);
    EXPECT_LT(su3Deviation(smeared(k.key, k.body, u)), 1e-12);
  }
}

TEST_F(LinkSmear, EverySmearingIsGaugeCovariant) {
  Gauge u, ug;
  Links{43, 0.6}.fill(u);
  transformLinks(ug, u, 7);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(std::string(k.key) + k.body);
    Gauge expected;
    transformLinks(expected, smeared(k.key, k.body, u), 7);
    // The projections find the nearest SU(3) matrix only to their
    // convergence (a change of the trace of 1e-16 leaves the link about
    // 1e-8 from it); the stout exponential is exact.
    const double tol = std::string(k.key) == "STOUT_SMEAR" ? 1e-12 : 1e-6;
    EXPECT_LT(maxLinkDiff(smeared(k.key, k.body, ug), expected), tol);
  }
}

TEST_F(LinkSmear, ExcludedDirectionIsKeptBitForBit) {
  Gauge u;
  Links{44, 0.8}.fill(u);
  for (const Kind& k : kinds) {
    if (std::string(k.body).find("<no_smear_dir>3") == std::string::npos) {
      continue;
    }
    SCOPED_TRACE(std::string(k.key) + k.body);
    const Gauge v = smeared(k.key, k.body, u);
    EXPECT_TRUE(allNodes(fill_test::sameBits(v[3], u[3])));
    EXPECT_GT(relDiff(v[0], u[0]), 1e-3);
  }
}

TEST_F(LinkSmear, NothingToDoLeavesTheLinksBitForBit) {
  Gauge u;
  Links{45, 1.0}.fill(u);
  const char* idle[][2] = {
      {"NONE", ""},
      {"APE_SMEAR", "<link_smear_num>0</link_smear_num><link_smear_fact>2.5</"
                    "link_smear_fact><no_smear_dir>-1</no_smear_dir>"},
      {"HYP_SMEAR", "<version>3</version><num_smear>0</num_smear><alpha1>0.7</alpha1><alpha2>0.6</"
                    "alpha2><alpha3>0.3</alpha3>"},
      {"STOUT_SMEAR", "<version>3</version><link_smear_num>0</link_smear_num><link_smear_fact>0.1</"
                      "link_smear_fact>"
                      "<smear_dirs>1 1 1 1</smear_dirs>"},
      {"STOUT_SMEAR",
       "<version>3</version><link_smear_num>3</link_smear_num><link_smear_fact>0</link_smear_fact>"
       "<smear_dirs>1 1 1 1</smear_dirs>"},
  };
  for (const auto& k : idle) {
    SCOPED_TRACE(std::string(k[0]) + k[1]);
    EXPECT_TRUE(sameLinks(smeared(k[0], k[1], u), u));
  }
  // The null group names NONE and builds it.
  const Tamrik::GroupXML_t g = Tamrik::LinkSmearingEnv::nullXMLGroup();
  Doc doc(g.xml);
  Handle<LinkSmearing> none(
      Tamrik::TheLinkSmearingFactory::Instance().createObject(g.id, doc.xml, "/LinkSmearing"));
  Gauge v = u;
  (*none)(v);
  EXPECT_TRUE(sameLinks(v, u));
}

// The APE link maximises Re tr(V adj(S)) over SU(3), S the weighted link
// plus its staples: at the maximum the traceless anti-hermitian part of
// V adj(S) vanishes.
TEST_F(LinkSmear, ApeLinkIsTheSU3MatrixNearestToTheStapleSum) {
  const Links links{46, 0.7};
  Gauge u;
  links.fill(u);
  const double fact = 2.5;
  for (int j_decay : {3, -1, 1}) {
    for (int mu = 0; mu < 4; ++mu) {
      if (mu == j_decay) {
        continue;
      }
      Fenn::LatticeColorMatrix out;
      Tamrik::APE_Smear(u, out, mu, 0, real(fact), real(1e-16), 400, j_decay);
      double stationary = 0, moved = 0;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Coord x = coordOf(i);
        Mat3 s = C(fact) * links(x, mu);
        for (int nu = 0; nu < 4; ++nu) {
          if (nu != mu && nu != j_decay) {
            s = s + links.staples(x, mu, nu);
          }
        }
        const Mat3 v = get(out.elem(i));
        stationary = std::fmax(stationary, maxAbs(antiHermitianPart(v * s.dag())) / maxAbs(s));
        moved = std::fmax(moved, maxAbs(v - links(x, mu)));
      }
      EXPECT_LT(maxOverNodes(stationary), 1e-6) << "mu " << mu << " j_decay " << j_decay;
      EXPECT_GT(maxOverNodes(moved), 1e-2);
    }
  }
}

TEST_F(LinkSmear, ApeWithoutProjectionSweepsKeepsTheLink) {
  Gauge u;
  Links{47, 1.0}.fill(u);
  Fenn::LatticeColorMatrix out;
  Tamrik::APE_Smear(u, out, 2, 0, real(2.5), real(1e-5), 0, 3);
  EXPECT_TRUE(allNodes(fill_test::sameBits(out, u[2])));
}

// exp(TA(rho C adj(U))) U with C the staples of the flagged directions.
TEST_F(LinkSmear, StoutLinkIsTheExponentialOfItsStaplesTimesTheLink) {
  const Links links{48, 1.0};
  Gauge u;
  links.fill(u);
  const double rho = 0.13;
  Fenn::multi1d<bool> flags(4);
  for (int nu = 0; nu < 4; ++nu) {
    flags[nu] = nu != 1;
  }
  for (int mu = 0; mu < 4; ++mu) {
    Fenn::LatticeColorMatrix out;
    Tamrik::stout_smear(out, u, mu, real(rho), flags);
    double worst = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      Mat3 c;
      for (int nu = 0; nu < 4; ++nu) {
        if (nu != mu && flags[nu]) {
          c = c + links.staples(x, mu, nu);
        }
      }
      const Mat3 expected = expm(antiHermitianPart(C(rho) * c * links(x, mu).dag())) * links(x, mu);
      worst = std::fmax(worst, maxAbs(get(out.elem(i)) - expected));
    }
    EXPECT_LT(maxOverNodes(worst), 1e-13) << "mu " << mu;
  }
}

// With alpha2 = alpha3 = 0 the decorated links are thin and the last level
// projects (1 - alpha1) U + (alpha1 / 6) S, the APE sum with
// sm_fact = 6 (1 - alpha1) / alpha1 up to a positive factor; in three
// dimensions the same holds for alpha2 with 4 spatial staples.
TEST_F(LinkSmear, HypWithThinInnerLevelsIsApe) {
  Gauge u;
  Links{49, 0.7}.fill(u);
  const double a = 0.6;
  Gauge hyp(4);
  Tamrik::Hyp_Smear(u, hyp, real(a), real(0), real(0), real(1e-16), 400);
  Gauge hyp3;
  Tamrik::Hyp_Smear3d(u, hyp3, real(0.2), real(a), real(0), real(1e-16), 400, 3);
  for (int mu = 0; mu < 4; ++mu) {
    Fenn::LatticeColorMatrix ape;
    Tamrik::APE_Smear(u, ape, mu, 0, real(6 * (1 - a) / a), real(1e-16), 400, -1);
    // Both projections stop within about 1e-8 of the nearest matrix.
    EXPECT_LT(relDiff(hyp[mu], ape), 1e-6) << mu;
    if (mu == 3) {
      EXPECT_TRUE(allNodes(fill_test::sameBits(hyp3[3], u[3])));
      continue;
    }
    Tamrik::APE_Smear(u, ape, mu, 0, real(4 * (1 - a) / a), real(1e-16), 400, 3);
    EXPECT_LT(relDiff(hyp3[mu], ape), 1e-6) << mu;
  }
}

// A HYP link reaches only the thin links of the hypercubes that hold it:
// with a fixed number of projection sweeps (BlkAccu 0) every site is smeared
// by the same steps, so a link outside changes nothing there and one inside
// does.
TEST_F(LinkSmear, HypLinkDependsOnlyOnItsHypercubes) {
  Gauge u;
  Links{50, 0.7}.fill(u);
  const Fenn::Real a1 = real(0.75), a2 = real(0.6), a3 = real(0.3), accu = real(0.0);
  const int sweeps = 4;
  Gauge ref(4);
  Tamrik::Hyp_Smear(u, ref, a1, a2, a3, accu, sweeps);
  const int mu = 0;
  const Coord x0 = {1, 1, 1, 2};
  // (site, direction) of the perturbed link and whether it may matter for
  // the smeared link of mu at x0.
  struct Probe {
    Coord y;
    int dir;
    bool inside;
  };
  const Probe probes[] = {
      {{1, 2, 1, 3}, 2, true},  // two steps off the link, within one hypercube
      {{2, 1, 0, 2}, 1, true},  // from the far end of the link
      {{1, 3, 1, 2}, 0, false}, // two steps along direction 1
      {{1, 1, 1, 0}, 3, false}, // two steps back along direction 3
      {{3, 1, 1, 2}, 1, false}, // two steps ahead of the link
  };
  for (const Probe& p : probes) {
    Gauge w = u;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      if (coordOf(i) == p.y) {
        Mat3 m = get(w[p.dir].elem(i));
        put(w[p.dir].elem(i), randomSU3(77, 0, 0) * m);
      }
    }
    Gauge out(4);
    Tamrik::Hyp_Smear(w, out, a1, a2, a3, accu, sweeps);
    double change = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      if (coordOf(i) == x0) {
        change = maxAbs(get(out[mu].elem(i)) - get(ref[mu].elem(i)));
      }
    }
    change = maxOverNodes(change);
    if (p.inside) {
      EXPECT_GT(change, 1e-6);
    } else {
      EXPECT_EQ(change, 0.0);
    }
  }
}

TEST_F(LinkSmear, HypThreeDimensionalIgnoresAlpha1) {
  Gauge u;
  Links{51, 0.7}.fill(u);
  Gauge a, b;
  Tamrik::Hyp_Smear3d(u, a, real(0.1), real(0.6), real(0.3), real(1e-9), 100, 1);
  Tamrik::Hyp_Smear3d(u, b, real(0.9), real(0.6), real(0.3), real(1e-9), 100, 1);
  EXPECT_TRUE(sameLinks(a, b));
  EXPECT_TRUE(allNodes(fill_test::sameBits(a[1], u[1])));
}

// ---- parameter groups --------------------------------------------------------

template <class P> std::string written(const P& p) {
  Fenn::XMLBufferWriter w;
  p.writeXML(w, "LinkSmearing");
  return textOf(w);
}

template <class P> P readFrom(const std::string& body) {
  Doc doc("<LinkSmearing>" + body + "</LinkSmearing>");
  return P(doc.xml, "/LinkSmearing");
}

// The written group read back gives the same written group.
template <class P> void expectRoundTrip(const P& p) {
  const std::string text = written(p);
  Doc doc(text);
  EXPECT_EQ(written(P(doc.xml, "/LinkSmearing")), text);
}

TEST_F(LinkSmear, ApeGroupsWithoutVersionGetTheDefaultsAndAreWrittenAsVersion2) {
  const auto p = readFrom<Tamrik::APELinkSmearingEnv::Params>(
      "<link_smear_num>3</link_smear_num><link_smear_fact>2.5</link_smear_fact><no_smear_dir>3</"
      "no_smear_dir>");
  EXPECT_EQ(p.link_smear_num, 3);
  EXPECT_EQ(realOf(p.link_smear_fact), 2.5);
  EXPECT_EQ(p.no_smear_dir, 3);
  EXPECT_EQ(p.BlkMax, 100);
  EXPECT_EQ(realOf(p.BlkAccu), 1e-5);
  const std::string w = written(p);
  EXPECT_NE(w.find("<version>2</version>"), std::string::npos) << w;
  EXPECT_NE(w.find("<LinkSmearingType>APE_SMEAR</LinkSmearingType>"), std::string::npos) << w;
  EXPECT_LT(w.find("<no_smear_dir>"), w.find("<BlkMax>100</BlkMax>")) << w;
  expectRoundTrip(p);
}

TEST_F(LinkSmear, HypVersion2IsOneFourDimensionalStepWrittenAsVersion5) {
  const auto p = readFrom<Tamrik::HypLinkSmearingEnv::Params>(
      "<version>2</version><alpha1>0.7</alpha1><alpha2>0.6</alpha2><alpha3>0.3</alpha3>");
  EXPECT_EQ(p.num_smear, 1);
  EXPECT_EQ(p.no_smear_dir, -1);
  EXPECT_EQ(p.BlkMax, 100);
  const std::string w = written(p);
  EXPECT_NE(w.find("<version>5</version>"), std::string::npos) << w;
  EXPECT_NE(w.find("<num_smear>1</num_smear>"), std::string::npos) << w;
  EXPECT_NE(w.find("<no_smear_dir>-1</no_smear_dir>"), std::string::npos) << w;
  expectRoundTrip(p);
  // Version 4 reads the direction.
  EXPECT_EQ(readFrom<Tamrik::HypLinkSmearingEnv::Params>(
                "<version>4</version><num_smear>2</num_smear><no_smear_dir>2</no_smear_dir>"
                "<alpha1>0.7</alpha1><alpha2>0.6</alpha2><alpha3>0.3</alpha3>")
                .no_smear_dir,
            2);
}

TEST_F(LinkSmear, StoutVersion2ExcludesOneDirectionAndIsWrittenAsVersion3) {
  const auto p = readFrom<Tamrik::StoutLinkSmearingEnv::Params>(
      "<link_smear_num>2</link_smear_num><link_smear_fact>0.1</link_smear_fact><no_smear_dir>3</"
      "no_smear_dir>");
  ASSERT_EQ(p.smear_dirs.size(), 4);
  EXPECT_TRUE(p.smear_dirs[0] && p.smear_dirs[1] && p.smear_dirs[2]);
  EXPECT_FALSE(p.smear_dirs[3]);
  const std::string w = written(p);
  EXPECT_NE(w.find("<version>3</version>"), std::string::npos) << w;
  EXPECT_NE(w.find("<smear_dirs>1 1 1 0</smear_dirs>"), std::string::npos) << w;
  expectRoundTrip(p);
  // Without a version the direction is required.
  EXPECT_NE(thrownBy([] {
              readFrom<Tamrik::StoutLinkSmearingEnv::Params>(
                  "<link_smear_num>2</link_smear_num><link_smear_fact>0.1</link_smear_fact>");
            }),
            "");
}

TEST_F(LinkSmear, NullGroupNamesNone) {
  const Tamrik::GroupXML_t g = Tamrik::LinkSmearingEnv::nullXMLGroup();
  EXPECT_EQ(g.id, "NONE");
  EXPECT_EQ(g.path, "");
  Doc doc(g.xml);
  int version = 0;
  std::string type;
  Fenn::read(doc.xml, "/LinkSmearing/version", version);
  Fenn::read(doc.xml, "/LinkSmearing/LinkSmearingType", type);
  EXPECT_EQ(version, 1);
  EXPECT_EQ(type, "NONE");
}

TEST_F(LinkSmear, DirectionsThatIndexNothingAreRefused) {
  const std::string ape =
      "<link_smear_num>1</link_smear_num><link_smear_fact>2.5</link_smear_fact>";
  const std::string hyp =
      "<version>4</version><num_smear>1</num_smear><alpha1>0.7</alpha1><alpha2>0.6</alpha2>"
      "<alpha3>0.3</alpha3>";
  const std::string stout =
      "<link_smear_num>1</link_smear_num><link_smear_fact>0.1</link_smear_fact>";
  struct Case {
    const char* key;
    std::string body;
    const char* reason;
  };
  const Case cases[] = {
      {"APE_SMEAR", ape + "<no_smear_dir>4</no_smear_dir>",
       "APE_SMEAR: no_smear_dir = 4 is outside 0..3"},
      {"APE_SMEAR", ape + "<no_smear_dir>-2</no_smear_dir>",
       "APE_SMEAR: no_smear_dir = -2 is outside 0..3"},
      {"HYP_SMEAR", hyp + "<no_smear_dir>7</no_smear_dir>",
       "HYP_SMEAR: no_smear_dir = 7 is outside 0..3"},
      {"STOUT_SMEAR", stout + "<no_smear_dir>-1</no_smear_dir>",
       "STOUT_SMEAR: no_smear_dir = -1 is outside 0..3"},
      {"STOUT_SMEAR", stout + "<no_smear_dir>4</no_smear_dir>",
       "STOUT_SMEAR: no_smear_dir = 4 is outside 0..3"},
      {"STOUT_SMEAR", stout + "<version>3</version><smear_dirs>1 0 1</smear_dirs>",
       "STOUT_SMEAR: smear_dirs holds 3 flags, 4 are needed"},
  };
  for (const Case& c : cases) {
    const std::string e = thrownBy([&] { make(c.key, c.body); });
    EXPECT_EQ(e.rfind(c.reason, 0), 0u) << c.body << " threw: " << e;
  }
  // -1 names no direction where the parameter can mean that.
  EXPECT_EQ(thrownBy([&] { make("APE_SMEAR", ape + "<no_smear_dir>-1</no_smear_dir>"); }), "");
  EXPECT_EQ(thrownBy([&] { make("HYP_SMEAR", hyp + "<no_smear_dir>-1</no_smear_dir>"); }), "");
}

TEST_F(LinkSmear, FactoryHoldsTheFourKeysAndRefusesOthers) {
  EXPECT_TRUE(Tamrik::LinkSmearingEnv::registerAll());
  EXPECT_EQ(thrownBy([] { make("FOO_SMEAR", ""); }),
            "Factory error: unknown identifier: id = FOO_SMEAR\n");
  for (const char* key : {"APE_SMEAR", "HYP_SMEAR", "NONE", "STOUT_SMEAR"}) {
    EXPECT_FALSE(Tamrik::TheLinkSmearingFactory::Instance().registerObject(
        key, Tamrik::NoLinkSmearingEnv::createSource))
        << key;
  }
}

} // namespace
