// The Schroedinger-functional gauge and fermion boundary conditions against
// their formulas built here site by site: which links each kind fixes, the
// values it fixes them to (abelian boundary phases, the chromo-magnetic
// field, zero), the twist phases and fermion masks of the fermion kinds,
// and the classical start-up built from the non-perturbative field.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermbcs/schr_fermbc.h"
#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "actions/ferm/fermbcs/fermbc_factory.h"
#include "actions/gauge/gaugebcs/schr_gaugebc.h"
#include "init/gauge_startup.h"
#include "physics_fixture.h"

using namespace physics_test;
using Tamrik::GaugeLinks;
using LF = Fenn::LatticeFermion;

namespace {

const double pi = 3.14159265358979323846;

// The first calls of the aggregates, in a fresh process: every insertion new.
bool firstRegistration() {
  // The static keeps the result of the very first calls for the whole process, although the
  // fixture asks again for each test. The fermion kinds are registered only if the gauge kinds
  // succeeded.
  static const bool ok = Tamrik::GaugeTypeGaugeBCEnv::registerAll() && Tamrik::WilsonTypeFermBCEnv::registerAll();
  return ok;
}

// As a base class of the fixture this is constructed before SetUp and the test body, so the keys
// exist when a record is read. The result is dropped here and checked in EveryKindRegistersOnce.
struct Registered {
  Registered() { firstRegistration(); }
};

class Schr : public ::testing::Test, protected Registered {
protected:
  void SetUp() override {
    // The lattice has to be set before the field is filled. Directions 2 and 3 have their own
    // extents, so a phase divided by the wrong one of them comes out different.
    useLattice({4, 4, 6, 8});
    randomGauge(u, 71);
  }
  GaugeLinks u;
};

Mat3 diag(C a, C b, C c) {
  Mat3 m;
  m.e[0][0] = a;
  m.e[1][1] = b;
  m.e[2][2] = c;
  return m;
}

double dist(const Mat3& a, const Mat3& b) {
  double d = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) d = std::fmax(d, std::abs(a.e[r][c] - b.e[r][c]));
  return d;
}

int L(int mu) { return Fenn::Layout::lattSize()[mu]; }

// Whether the link U_mu(x) is fixed by the slices of the phase-driven and
// chromo-magnetic kinds.
bool sliceFixed(const Coord& x, int mu, int t, int e) {
  // With Lt = 8 and e = 1, links along t are fixed at slice 7 and the others at 0 and 7. With e =
  // 2 these become 0, 6, 7 and 0, 1, 6, 7.
  const int xt = x[t], Lt = L(t);
  if (mu == t) return xt == Lt - 1 || (e == 2 && (xt == 0 || xt == Lt - 2));
  return xt == 0 || xt == Lt - 1 || (e == 2 && (xt == 1 || xt == Lt - 2));
}

bool onSurface(const Coord& x) {
  for (int i = 0; i < 4; ++i)
    if (x[i] == 0 || x[i] == L(i) - 1) return true;
  return false;
}

struct Kind {
  const char* key;
  // Phases in units of pi * SchrPhiMult.
  double lower[3], upper[3];
  // Both zeroes and dirichlet make the fixed links zero, but dirichlet also changes which links
  // are fixed.
  bool zeroes, chromo, dirichlet;
};

// The three phases of each set add up to zero, such as -5/6 + 2/6 + 3/6, so the diagonal link has
// determinant 1. Keep the order: fermKinds and two of the tests pick entries by index.
const Kind kinds[] = {
    {"SCHROEDINGER_TRIVIAL_GAUGEBC", {0, 0, 0}, {0, 0, 0}, false, false, false},
    {"SCHROEDINGER_NONPERT_GAUGEBC", {-1. / 6, 0, 1. / 6}, {-5. / 6, 2. / 6, 3. / 6}, false, false, false},
    {"SCHROEDINGER_COUPLING_GAUGEBC", {-1. / 3, 0, 1. / 3}, {-1, 1. / 3, 2. / 3}, false, false, false},
    {"SCHROEDINGER_ZERO_GAUGEBC", {0, 0, 0}, {0, 0, 0}, true, false, false},
    {"SCHROEDINGER_CHROMOMAG_GAUGEBC", {0, 0, 0}, {0, 0, 0}, false, true, false},
    {"SCHROEDINGER_DIRICHLET_GAUGEBC", {0, 0, 0}, {0, 0, 0}, false, false, true},
};

// group writes t as decay_dir, e as loop_extent and m as SchrPhiMult, and the formulas here use
// the same numbers.
struct Geometry {
  int t, e;
  double m;
};

bool fixedBy(const Kind& k, const Geometry& g, const Coord& x, int mu) {
  // The Dirichlet kind ignores t and e and fixes each link that touches the outer layer. A link
  // starting at L(mu) - 2 ends on that layer: with extent 8 it runs from 6 to 7.
  return k.dirichlet ? onSurface(x) || x[mu] == L(mu) - 2 : sliceFixed(x, mu, g.t, g.e);
}

// The boundary link of the kind at x in direction mu (the value a fixed link
// takes).
Mat3 boundaryLink(const Kind& k, const Geometry& g, const Coord& x, int mu) {
  if (k.dirichlet || k.zeroes) return Mat3{};
  if (k.chromo) {
    if (mu != 0) return Mat3::unit();
    // The phase varies along direction 2 when the decay direction is 3, and along 3 otherwise, so
    // j is never the decay direction. With t = 3, m = 1 and L(2) = 6, one step in x[2] adds pi /
    // 3.
    const int j = g.t == 3 ? 2 : 3;
    const double phi = 2 * pi * g.m * x[j] / L(j);
    return diag(std::polar(1.0, phi), std::polar(1.0, -phi), 1.0);
  }
  if (mu == g.t) return Mat3::unit();
  // The phase is linear in x[t], from lower at slice 0 to upper at slice T. With extent 8 and e =
  // 1, T is 7 and the last slice holds upper; with e = 2, T is 6 and slice 7 continues the line to
  // (7 up - lo) / 6.
  const double T = L(g.t) - g.e;
  C d[3];
  for (int l = 0; l < 3; ++l) {
    const double lo = k.lower[l] * pi * g.m, up = k.upper[l] * pi * g.m;
    d[l] = std::polar(1.0, (x[g.t] * up + (T - x[g.t]) * lo) / (T * L(mu)));
  }
  return diag(d[0], d[1], d[2]);
}

std::string group(const char* key, const Geometry& g, const std::string& extra = "") {
  std::ostringstream s;
  // Seventeen significant digits let a double survive the trip through text unchanged.
  s.precision(17);
  s << "<SchrPhiMult>" << g.m << "</SchrPhiMult><decay_dir>" << g.t << "</decay_dir><loop_extent>" << g.e
    << "</loop_extent>" << extra;
  // Name has to stay in front: the fermion test cuts it off the start of this string.
  return std::string("<Name>") + key + "</Name>" + s.str();
}

Tamrik::Handle<Tamrik::GaugeBC<GaugeLinks, GaugeLinks>> gaugeBC(const char* key, const Geometry& g) {
  std::istringstream is("<P><GaugeBC>" + group(key, g) + "</GaugeBC></P>");
  Fenn::XMLReader xml(is);
  return Tamrik::GaugeTypeGaugeBCEnv::reader(xml, "/P");
}

// The last geometry is the tightest: direction 0 has 4 slices, so with e = 2 the slice rule fixes
// all links of the other directions and leaves only the links along 0 at slice 1 free.
const Geometry geometries[] = {{3, 1, 1.0}, {3, 2, 0.5}, {2, 1, 1.0}, {0, 2, 2.0}};

TEST_F(Schr, GaugeConditionsFixTheirLinksToTheirFormulas) {
  for (const Kind& k : kinds)
    for (const Geometry& g : geometries) {
      auto bc = gaugeBC(k.key, g);
      EXPECT_TRUE(bc->nontrivialP());
      // modify and zero each work on their own copy, so both results can be compared with the same
      // untouched u.
      GaugeLinks v = u;
      bc->modify(v);
      GaugeLinks f = u;
      bc->zero(f);
      double worst = 0;
      bool untouched = true;
      for (int mu = 0; mu < 4; ++mu)
        for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
          const Coord x = coordOf(i);
          const Mat3 got = get(v[mu].elem(i)), force = get(f[mu].elem(i));
          if (fixedBy(k, g, x, mu)) {
            worst = std::fmax(worst, dist(got, boundaryLink(k, g, x, mu)));
            worst = std::fmax(worst, dist(force, Mat3{}));
          } else {
            // Free links are compared bit by bit, without a tolerance, so even a rounding change
            // in them fails.
            untouched = untouched && fill_test::sameBits(v[mu].elem(i), u[mu].elem(i)) &&
                        fill_test::sameBits(f[mu].elem(i), u[mu].elem(i));
          }
        }
      // The loop covers the sites of this node only; the reduction makes the nodes judge the same
      // number.
      EXPECT_LT(maxOverNodes(worst), 1e-14) << k.key << " t " << g.t << " e " << g.e;
      EXPECT_TRUE(allNodes(untouched)) << k.key << " t " << g.t << " e " << g.e;
    }
}

// The boundary field holds the interpolated phases on every slice, and the
// product of the links around a spatial direction at x_t = 0 is the lower
// boundary phase itself.
TEST_F(Schr, PhaseFieldsOnEverySliceAndAroundTheBox) {
  const Geometry g{3, 1, 1.0};
  // A default record has to stand for the geometry g: direction 3, extent 1 and multiplier 1.
  const Tamrik::SchrGaugeBCParams p;
  const Tamrik::SchrNonPertGaugeBC bc(p);
  EXPECT_EQ(bc.getDir(), 3);
  EXPECT_EQ(bc.getMaxExtent(), 1);
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      worst = std::fmax(worst, dist(get(bc.SFBndFld()[mu].elem(i)), boundaryLink(kinds[1], g, coordOf(i), mu)));
  EXPECT_LT(maxOverNodes(worst), 1e-14);
  const Tamrik::SchrSFGaugeBC::Phases_t& ph = bc.getPhases();
  for (int l = 0; l < 3; ++l) {
    // getPhases holds the full boundary phases in radians, not yet divided by L(mu) as in the
    // links.
    EXPECT_NEAR(ph.lower[l].elem().elem().elem().elem(), kinds[1].lower[l] * pi, 1e-15);
    EXPECT_NEAR(ph.upper[l].elem().elem().elem().elem(), kinds[1].upper[l] * pi, 1e-15);
  }
  // L_0 links of phase lower/L_0 multiply to the boundary phase.
  const Mat3 one = boundaryLink(kinds[1], g, Coord{0, 0, 0, 0}, 0);
  // For the first colour, four links of phase -pi/24 give -pi/6.
  Mat3 line = Mat3::unit();
  for (int x = 0; x < L(0); ++x) line = line * one;
  EXPECT_LT(dist(line, diag(std::polar(1.0, -pi / 6), 1.0, std::polar(1.0, pi / 6))), 1e-14);
}

struct FermKind {
  const char* key;
  int gauge;  // index into kinds
};
// Index 3, the zero kind, has no fermion partner in this table.
const FermKind fermKinds[] = {{"SCHROEDINGER_TRIVIAL_FERMBC", 0},  {"SCHROEDINGER_NONPERT_FERMBC", 1},
                              {"SCHROEDINGER_COUPLING_FERMBC", 2}, {"SCHROEDINGER_CHROMOMAG_FERMBC", 4},
                              {"SCHROEDINGER_DIRICHLET_FERMBC", 5}};

TEST_F(Schr, FermionConditionsTwistTheBoundaryLinksAndClearTheBoundarySlices) {
  const double theta[3] = {0.25, 0.0, -0.5};
  for (const FermKind& fk : fermKinds)
    for (const Geometry& g : geometries) {
      const Kind& k = kinds[fk.gauge];
      // The fermion kind reads the gauge keys beside its own theta.
      std::string text = group(k.key, g, "<theta>0.25 0 -0.5</theta>");
      // The 7 is the length of </Name>, so the whole Name element is replaced by FermBC and the
      // other keys stay.
      text.replace(0, text.find("</Name>") + 7, std::string("<FermBC>") + fk.key + "</FermBC>");
      std::istringstream is("<P><FermionBC>" + text + "</FermionBC></P>");
      Fenn::XMLReader xml(is);
      auto bc = Tamrik::WilsonTypeFermBCEnv::reader(xml, "/P");
      // sf only points into the object held by bc and must not outlive it. The assertion stops the
      // test before a failed cast is used.
      const auto* sf = dynamic_cast<const Tamrik::SchrFermBC*>(&*bc);
      ASSERT_NE(sf, nullptr) << fk.key;
      EXPECT_TRUE(bc->nontrivialP());
      EXPECT_EQ(sf->getDir(), g.t);
      // With extent 8 the range is 0 to 6 for e = 1 and 1 to 5 for e = 2.
      EXPECT_EQ(sf->getDecayMin(), g.e == 1 ? 0 : 1);
      EXPECT_EQ(sf->getDecayMax(), L(g.t) - 1 - g.e);

      GaugeLinks v = u;
      bc->modify(v);
      LF psi, psi0, chi;
      randomField(psi, 5);
      psi0 = psi;
      chi = psi;
      bc->modifyF(psi);
      // The subset form is held to the same expectation as the full one, on sites of both colours.
      bc->modifyF(chi, Fenn::rb[0]);
      double worst = 0;
      bool ok = true;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Coord x = coordOf(i);
        // kk counts the directions other than t, so theta is assigned in order: for t = 2 its
        // entries go to directions 0, 1 and 3.
        int kk = 0;
        for (int mu = 0; mu < 4; ++mu) {
          Mat3 want = boundaryLink(k, g, x, mu);
          if (mu != g.t) {
            // For theta 0.25 and extent 4 the twist is pi/8 per link. Dirichlet links are zero, so
            // a factor would not show.
            const C tw = k.dirichlet ? C(1.0) : std::polar(1.0, 2 * pi * theta[kk] / L(mu));
            for (auto& row : want.e)
              for (auto& z : row) z *= tw;
            ++kk;
          }
          // Only fixed links carry the twist after modify; free links must still equal u bit by
          // bit.
          if (fixedBy(k, g, x, mu))
            worst = std::fmax(worst, dist(get(v[mu].elem(i)), want));
          else
            ok = ok && fill_test::sameBits(v[mu].elem(i), u[mu].elem(i));
        }
        // The fermion mask: the spatial link mask of the slices, or the
        // whole outer layer for the Dirichlet kind.
        const bool masked = k.dirichlet ? onSurface(x) : sliceFixed(x, g.t == 0 ? 1 : 0, g.t, g.e);
        const Fenn::FermionSite zero = Fenn::FermionSite();
        // With t = 3 and e = 1 this clears slices 0 and 7. Masked sites must be exactly zero and
        // all others unchanged in both fields.
        if (masked) {
          ok = ok && fill_test::maxDiff(psi.elem(i), zero) == 0.0 && fill_test::maxDiff(chi.elem(i), zero) == 0.0;
        } else {
          ok = ok && fill_test::sameBits(psi.elem(i), psi0.elem(i)) && fill_test::sameBits(chi.elem(i), psi0.elem(i));
        }
      }
      EXPECT_LT(maxOverNodes(worst), 1e-14) << fk.key << " t " << g.t << " e " << g.e;
      EXPECT_TRUE(allNodes(ok)) << fk.key << " t " << g.t << " e " << g.e;
    }
}

TEST_F(Schr, ClassicalStartIsTheNonPerturbativeField) {
  Tamrik::Cfg_t cfg;
  cfg.cfg_type = Tamrik::CFG_TYPE_CLASSICAL_SF;
  cfg.cfg_file = "ignored";
  GaugeLinks w;
  Fenn::XMLReader file_xml, record_xml;
  Tamrik::gaugeStartup(file_xml, record_xml, w, cfg);
  // w starts without a size, so this must hold before its links are indexed.
  ASSERT_EQ(w.size(), 4);
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      worst = std::fmax(worst, dist(get(w[mu].elem(i)), boundaryLink(kinds[1], Geometry{3, 1, 1.0}, coordOf(i), mu)));
  EXPECT_LT(maxOverNodes(worst), 1e-14);
  // These starting values differ from the expected ones, so a read that left them alone would be
  // noticed.
  double m = 0;
  int t = -1, e = -1, id = -1;
  Fenn::read(record_xml, "/SF_classical/SchrPhiMult", m);
  Fenn::read(record_xml, "/SF_classical/decay_dir", t);
  Fenn::read(record_xml, "/SF_classical/loop_extent", e);
  Fenn::read(file_xml, "/gauge/id", id);
  EXPECT_EQ(m, 1.0);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(id, 0);
}

TEST_F(Schr, EveryKindRegistersOnce) {
  EXPECT_TRUE(firstRegistration());
  // A repeated call of the aggregate still reports success, while inserting a key directly a
  // second time, as below, must be refused.
  EXPECT_TRUE(Tamrik::GaugeTypeGaugeBCEnv::registerAll());
  EXPECT_FALSE(Tamrik::TheGaugeBCFactory::Instance().registerObject("SCHROEDINGER_ZERO_GAUGEBC", nullptr));
  EXPECT_FALSE(Tamrik::TheFermBCFactory::Instance().registerObject("SCHROEDINGER_DIRICHLET_FERMBC", nullptr));
}

} // namespace
