// The generated gauge starts: what each builds, its XML, and its
// independence of the node grid.

#include <gtest/gtest.h>

#include <sstream>

#include "fenn/random.h"
#include "init/gauge_startup.h"
#include "meas/glue/mesplq.h"
#include "su3_check.h"

using namespace tamrik_glue_test;

namespace {

// Runs the generated gauge starts on a 4x4x4x8 lattice and checks the links and XML they produce.
// Random starts draw from a shared generator, so those tests call seedWith just before each start,
// and the same seed replays the same numbers. Link checks go through the helpers of su3_check.h.
// The last test sends a configuration record through XML and back without building a field.
class Startup : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice(4, 4, 4, 8); }
};

Tamrik::Cfg_t cfgOf(Tamrik::CfgType t) {
  Tamrik::Cfg_t cfg;
  cfg.cfg_type = t;
  cfg.cfg_file = "unused";
  return cfg;
}

void seedWith(int v) {
  Fenn::Seed s;
  s = v;
  Fenn::RNG::setrn(s);
}

TEST_F(Startup, UnitFieldAndItsXml) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::XMLReader file_xml, record_xml;
  Tamrik::gaugeStartup(file_xml, record_xml, u, cfgOf(Tamrik::CFG_TYPE_UNIT));
  ASSERT_EQ(u.size(), 4);
  for (int mu = 0; mu < 4; ++mu) {
    Fenn::LatticeColorMatrix one;
    one = 1.0;
    EXPECT_EQ(maxDiff(u[mu], one), 0.0);
  }
  // Starting from -1 keeps an id that was not read from passing as 0.
  int id = -1;
  Fenn::read(file_xml, "/gauge/id", id);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(record_xml.count("/unit"), 1);
  EXPECT_EQ(record_xml.count("/unit/*"), 0);
}

TEST_F(Startup, DisorderedLinksAreSU3AndFollowTheSeed) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> a, b, c;
  Fenn::XMLReader f1, r1, f2, r2, f3, r3;
  seedWith(11);
  Tamrik::gaugeStartup(f1, r1, a, cfgOf(Tamrik::CFG_TYPE_DISORDERED));
  seedWith(11);
  Tamrik::gaugeStartup(f2, r2, b, cfgOf(Tamrik::CFG_TYPE_DISORDERED));
  seedWith(12);
  Tamrik::gaugeStartup(f3, r3, c, cfgOf(Tamrik::CFG_TYPE_DISORDERED));
  EXPECT_EQ(r1.count("/disordered"), 1);
  double spread = 0;
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_LT(su3Violation(a[mu]), 1e-12);
    EXPECT_EQ(maxDiff(a[mu], b[mu]), 0.0);
    spread = std::fmax(spread, maxDiff(a[mu], c[mu]));
  }
  EXPECT_GT(spread, 0.1);
  // Directions draw in turn: no two are alike.
  EXPECT_GT(maxDiff(a[0], a[1]), 0.1);
}

TEST_F(Startup, WeakFieldIsSU3WithPlaquetteNearOne) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::XMLReader file_xml, record_xml;
  seedWith(11);
  Tamrik::gaugeStartup(file_xml, record_xml, u, cfgOf(Tamrik::CFG_TYPE_WEAK_FIELD));
  EXPECT_EQ(record_xml.count("/weak_field"), 1);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_LT(su3Violation(u[mu]), 1e-12);
  }
  Fenn::Real w, s, t, link;
  Tamrik::MesPlq(u, w, s, t, link);
  // With both angles zero each subgroup element is a 45 degree rotation, not the unit matrix. The
  // plaquette is still near 1 because every link lies near the same constant matrix, which cancels
  // around the loop.
  EXPECT_GT(d(w), 0.99);
  EXPECT_LT(d(w), 1.0);
}

// The weak field, built site by site from its definition: per subgroup two
// angles below 0.02 * 2 pi give the SU(2) element (c1, s1, c2, s2) / sqrt 2.
// The uniform numbers are taken from the same generator in the same order.
TEST_F(Startup, WeakFieldMatchesItsDefinition) {
  seedWith(5);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Tamrik::weakField(u);

  seedWith(5);
  const int n = Fenn::Layout::sitesOnNode();
  const double scale = 0.02 * 2 * M_PI;
  const double norm = 1 / std::sqrt(2.0);
  const int rows[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (int mu = 0; mu < 4; ++mu) {
    std::vector<M3> expect(static_cast<std::size_t>(n), diag(1, 1, 1));
    for (int g = 0; g < 3; ++g) {
      // Both fields are drawn for one subgroup before the next, t1 first, within each direction;
      // another order would pair the numbers with the wrong angles.
      Fenn::LatticeReal t1, t2;
      Fenn::random(t1);
      Fenn::random(t2);
      for (int i = 0; i < n; ++i) {
        const double a1 = t1.elem(i).elem().elem().elem() * scale;
        const double a2 = t2.elem(i).elem().elem().elem() * scale;
        // 0.02 * 2 pi = 0.1256637 is the upper end for uniform numbers below 1; 1e-15 allows for
        // rounding.
        ASSERT_LT(a1, 0.12566370614359174 + 1e-15);
        const double r0 = norm * std::cos(a1), r1 = norm * std::sin(a1);
        const double r2 = norm * std::cos(a2), r3 = norm * std::sin(a2);
        EXPECT_NEAR(r0 * r0 + r1 * r1 + r2 * r2 + r3 * r3, 1.0, 1e-14);
        M3 s = diag(1, 1, 1);
        const int p = rows[g][0], q = rows[g][1];
        // The 2x2 block has determinant r0^2 + r1^2 + r2^2 + r3^2 = 1. For g = 2 it fills rows and
        // columns 0 and 2 and leaves element (1, 1) at 1.
        s.e[p][p] = C(r0, r3);
        s.e[p][q] = C(r2, r1);
        s.e[q][p] = C(-r2, r1);
        s.e[q][q] = C(r0, -r3);
        // Multiplying on the right builds the link as s(0,1) s(1,2) s(0,2); the factors do not
        // commute in general.
        expect[static_cast<std::size_t>(i)] = mul(expect[static_cast<std::size_t>(i)], s);
      }
    }
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      const M3 got = get(u[mu].elem(i));
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
          worst =
              std::fmax(worst, std::abs(got.e[r][k] - expect[static_cast<std::size_t>(i)].e[r][k]));
        }
      }
    }
    EXPECT_LT(worst, 1e-14) << mu;
  }
}

TEST_F(Startup, CfgRecordRoundTrips) {
  Tamrik::Cfg_t cfg = cfgOf(Tamrik::CFG_TYPE_WEAK_FIELD);
  cfg.cfg_file = "some/file.lime";
  Fenn::XMLBufferWriter out;
  write(out, "Cfg", cfg);
  Fenn::XMLReader in(out);
  // The target starts with another type and file name, so both must come from the XML to match.
  Tamrik::Cfg_t back = cfgOf(Tamrik::CFG_TYPE_UNIT);
  read(in, "/Cfg", back);
  EXPECT_EQ(back.cfg_type, Tamrik::CFG_TYPE_WEAK_FIELD);
  EXPECT_EQ(back.cfg_file, "some/file.lime");
}

} // namespace
