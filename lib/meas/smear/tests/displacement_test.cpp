// The quark displacements chosen by name: the keys of every factory, the
// null and simple displacements as shifts, gamma insertion, the derivative
// family against its worked instances and its sign rules, and the
// staggered derivative and flavour operators.

#include <gtest/gtest.h>

#include <set>

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "init/handle.h"
#include "meas/smear/deriv_quark_displacement_w.h"
#include "meas/smear/displace.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/stag_displacement.h"
#include "smear_oracle.h"
#include "util/ferm/stag_flavor_ops.h"

using namespace smear_test;
using Tamrik::Handle;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Prop = Fenn::LatticePropagator;
using StagProp = Fenn::LatticeStaggeredPropagator;

namespace {

// The lattice and the registrations are set up per suite, not per test. DerivDisplacement inherits
// this and runs it again, which relies on registerAll accepting repeated calls.
class Displacement : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 8});
    Tamrik::QuarkDisplacementEnv::registerAll();
  }
};

// Creates the member the way a job does, from XML through the factory. doc is destroyed on return,
// so the member must have read all it needs by then.
template <class T>
Handle<Tamrik::QuarkDisplacement<T>> make(const std::string& key, const std::string& body) {
  Doc doc("<Displacement><DisplacementType>" + key + "</DisplacementType>" + body +
          "</Displacement>");
  return Handle<Tamrik::QuarkDisplacement<T>>(
      Tamrik::TheQuarkDisplacementFactory<T>::Instance().createObject(key, doc.xml,
                                                                      "/Displacement"));
}

template <class T>
T displaced(const std::string& key, const std::string& body, const T& f, const Gauge& u,
            Tamrik::PlusMinus s) {
  // Members work in place; the copy keeps f available for the comparison with the result.
  T g = f;
  (*make<T>(key, body))(g, u, s);
  return g;
}

// The keys a factory lists when asked for one it does not hold.
template <class T> std::set<std::string> keysOf() {
  std::ostringstream os;
  std::ostream* err = FennIO::cerr.getOstream();
  // The error stream is diverted into os to capture the list. A node without such a stream
  // captures nothing and receives the text from the broadcast below.
  std::streambuf* old = err != nullptr ? err->rdbuf(os.rdbuf()) : nullptr;
  thrownBy([] { make<T>("?", ""); });
  if (err != nullptr) {
    // Must happen before os is destroyed, or later error output would go to a dead buffer.
    err->rdbuf(old);
  }
  std::string text = os.str();
  // Makes every node compare the same set.
  Fenn::Internal::broadcast_str(text);
  std::istringstream lines(text);
  std::set<std::string> keys;
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    // The first two lines belong to the message, so the keys start with the third.
    if (n++ >= 2) {
      keys.insert(line);
    }
  }
  return keys;
}

// The spelling matters beyond the factory check: SignAndLengthRules takes any key containing NABLA
// for a member with a single difference.
const char* const deriv_keys[] = {
    "NABLA-DERIV",
    "D-DERIV",
    "B-DERIV",
    "PIONxNABLA_T1-DERIV",
    "A0xNABLA_T1-DERIV",
    "A0_2xNABLA_T1-DERIV",
    "RHOxNABLA_A1-DERIV",
    "RHOxNABLA_T1-DERIV",
    "RHOxNABLA_T2-DERIV",
    "A1xNABLA_A1-DERIV",
    "A1xNABLA_T2-DERIV",
    "A1xNABLA_E-DERIV",
    "B1xNABLA_T1-DERIV",
    "A0_2xD_T2-DERIV",
    "A1xD_A2-DERIV",
    "A1xD_E-DERIV",
    "A1xD_T1-DERIV",
    "A1xD_T2-DERIV",
    "B1xD_A2-DERIV",
    "B1xD_E-DERIV",
    "B1xD_T1-DERIV",
    "B1xD_T2-DERIV",
    "RHOxD_A2-DERIV",
    "RHOxD_T1-DERIV",
    "RHOxD_T2-DERIV",
    "PIONxD_T2-DERIV",
    "PIONxB_T1-DERIV",
    "RHOxB_T1-DERIV",
    "RHOxB_T2-DERIV",
    "A1xB_A1-DERIV",
    "A1xB_T1-DERIV",
    "A1xB_T2-DERIV",
};

TEST_F(Displacement, EveryFactoryHoldsExactlyItsKeys) {
  std::set<std::string> prop = {"NONE", "SIMPLE_DISPLACEMENT", "GAMMA_INSERTION"};
  prop.insert(std::begin(deriv_keys), std::end(deriv_keys));
  // 32 derivative keys and the 3 above; a key listed twice would make the set smaller and show up
  // here.
  EXPECT_EQ(prop.size(), 35u);
  // Sets are compared for equality, so an extra key fails as well as a missing one.
  EXPECT_EQ(keysOf<Prop>(), prop);
  EXPECT_EQ(keysOf<StagProp>(),
            (std::set<std::string>{"NONE", "SIMPLE_DISPLACEMENT", "NABLA-DERIV", "SCALAR_STAG_FLAV",
                                   "VECTOR_STAG_FLAV", "AXIAL_VECTOR_STAG_FLAV", "TENSOR_STAG_FLAV",
                                   "PSEUDO_SCALAR_STAG_FLAV"}));
  EXPECT_EQ(keysOf<Fenn::LatticeFermion>(),
            (std::set<std::string>{"NONE", "SIMPLE_DISPLACEMENT", "GAMMA_INSERTION"}));
  EXPECT_EQ(keysOf<Fenn::LatticeColorVector>(),
            (std::set<std::string>{"NONE", "SIMPLE_DISPLACEMENT"}));
  // The fixture has registered already, so this is a later call, which must return true.
  EXPECT_TRUE(Tamrik::QuarkDisplacementEnv::registerAll());

  const Tamrik::GroupXML_t g = Tamrik::QuarkDisplacementEnv::nullXMLGroup();
  EXPECT_EQ(g.id, "NONE");
  EXPECT_EQ(g.path, "");
  Doc doc(g.xml);
  std::string type;
  Fenn::read(doc.xml, "/Displacement/DisplacementType", type);
  EXPECT_EQ(type, "NONE");
  // The null group holds its type and nothing else.
  EXPECT_EQ(doc.xml.count("/Displacement/*"), 1);
}

TEST_F(Displacement, NoneAndZeroLengthShiftsLeaveTheFieldBitForBit) {
  Gauge u;
  Links{111, 1.0}.fill(u);
  Fenn::LatticeColorVector v;
  randomField(v, 3);
  Prop f;
  randomField(f, 4);
  for (Tamrik::PlusMinus s : {PLUS, MINUS}) {
    // The unknown element shows that NONE does not object to content it has no use for.
    EXPECT_TRUE(allNodes(fill_test::sameBits(displaced("NONE", "<junk/>", v, u, s), v)));
    EXPECT_TRUE(allNodes(fill_test::sameBits(displaced("NONE", "", f, u, s), f)));
    EXPECT_TRUE(allNodes(fill_test::sameBits(
        displaced("SIMPLE_DISPLACEMENT", "<disp_length>0</disp_length><disp_dir>2</disp_dir>", f, u,
                  s),
        f)));
  }
}

TEST_F(Displacement, SimpleDisplacementShiftsBySignAndUndoesItself) {
  Gauge one, u;
  Links{}.fill(one);
  Links{112, 1.0}.fill(u);
  Fenn::LatticeFermion f;
  randomField(f, 5);
  const std::string one_step = "<disp_length>1</disp_length><disp_dir>0</disp_dir>";
  using Site = Fenn::FermionSite;
  // On unit links the transport multiplies by one, so the shifted values must agree exactly and
  // not just to rounding. PLUS brings the value at x + 1 to x, MINUS the value at x - 1.
  EXPECT_EQ(relDiffTo(displaced("SIMPLE_DISPLACEMENT", one_step, f, one, PLUS),
                      [](const Coord& x, int k) { return tripletAt<Site>(5, move(x, 0, 1), k); }),
            0.0);
  EXPECT_EQ(relDiffTo(displaced("SIMPLE_DISPLACEMENT", one_step, f, one, MINUS),
                      [](const Coord& x, int k) { return tripletAt<Site>(5, move(x, 0, -1), k); }),
            0.0);
  const std::string three = "<disp_length>3</disp_length><disp_dir>3</disp_dir>";
  // Direction 3 has extent 8, so three steps do not lead back to the starting site.
  const Fenn::LatticeFermion there = displaced("SIMPLE_DISPLACEMENT", three, f, u, PLUS);
  // Without this a displacement that did nothing would pass the round trip below.
  EXPECT_GT(relDiff(there, f), 0.1);
  EXPECT_LT(relDiff(displaced("SIMPLE_DISPLACEMENT", three, there, u, MINUS), f), 1e-14);
  // Only make is called: the direction is refused when the record is read, not when the shift is
  // applied.
  const std::string e = thrownBy([] {
    make<Prop>("SIMPLE_DISPLACEMENT", "<disp_length>1</disp_length><disp_dir>4</disp_dir>");
  });
  EXPECT_EQ(e, "SIMPLE_DISPLACEMENT: disp_dir = 4 is outside 0..3");
}

TEST_F(Displacement, GammaInsertionIgnoresTheSignAndIsChecked) {
  Gauge u;
  Links{113, 1.0}.fill(u);
  Prop f;
  randomField(f, 6);
  // Number 0 is the product without any gamma matrix, the identity, so not a bit may change.
  EXPECT_TRUE(allNodes(
      fill_test::sameBits(displaced("GAMMA_INSERTION", "<gamma>0</gamma>", f, u, MINUS), f)));
  for (int n : {1, 8, 13}) {
    const std::string g = "<gamma>" + std::to_string(n) + "</gamma>";
    const Prop a = displaced("GAMMA_INSERTION", g, f, u, PLUS);
    const Prop expected = Fenn::Gamma(n) * f;
    EXPECT_TRUE(allNodes(fill_test::sameBits(a, expected)));
    EXPECT_TRUE(allNodes(fill_test::sameBits(displaced("GAMMA_INSERTION", g, f, u, MINUS), a)));
  }
  // gamma_5 twice is the identity.
  Fenn::LatticeFermion psi;
  randomField(psi, 7);
  const Fenn::LatticeFermion g5 = displaced("GAMMA_INSERTION", "<gamma>15</gamma>", psi, u, PLUS);
  EXPECT_TRUE(allNodes(
      fill_test::sameBits(displaced("GAMMA_INSERTION", "<gamma>15</gamma>", g5, u, PLUS), psi)));
  // 16 and -1 are the nearest values outside the range at either end.
  EXPECT_EQ(thrownBy([] { make<Prop>("GAMMA_INSERTION", "<gamma>16</gamma>"); }),
            "GAMMA_INSERTION: gamma = 16 is outside 0..15");
  EXPECT_EQ(thrownBy([] { make<Prop>("GAMMA_INSERTION", "<gamma>-1</gamma>"); }),
            "GAMMA_INSERTION: gamma = -1 is outside 0..15");
}

std::string derivBody(int dir, int length) {
  return "<version>1</version><deriv_dir>" + std::to_string(dir) + "</deriv_dir><deriv_length>" +
         std::to_string(length) + "</deriv_length>";
}

// ---- the derivative family ----------------------------------------------------

class DerivDisplacement : public Displacement {
protected:
  // Fixed seeds give every test the same links and the same propagator.
  void SetUp() override {
    Links{114, 1.0}.fill(u);
    randomField(f, 8);
  }
  Prop member(const std::string& key, int dir, Tamrik::PlusMinus s = PLUS, int length = 1) {
    return displaced(key, derivBody(dir, length), f, u, s);
  }
  // The expected values are put together from the free functions of displace.h, so a wrong
  // combination inside a member shows up as a difference.
  Prop N(int k) { return Tamrik::rightNabla(f, u, k, 1); }
  Prop D(int k) { return Tamrik::rightD(f, u, k, 1); }
  static Prop G(int n, const Prop& x) { return Fenn::Gamma(n) * x; }
  Gauge u;
  Prop f;
};

TEST_F(DerivDisplacement, WorkedInstances) {
  struct Instance {
    const char* key;
    int dir;
    Prop expected;
  };
  // Spatial axis i goes with gamma number 2^i, so axes 1 and 2 have 2 and 4. Direction 0 pairs the
  // two other axes antisymmetrically; rho_t2_0 has the same terms with a plus.
  const Prop rho_t1 = G(2, N(2)) - G(4, N(1));
  const Prop a1_e = G(15, Prop(G(1, D(0)) - G(2, D(1))));
  // Summed over the three axes, so the result does not depend on deriv_dir; the table below passes
  // 2 for it.
  const Prop rho_a1 = G(1, N(0)) + G(2, N(1)) + G(4, N(2));
  const Prop rho_t2_0 = G(2, N(2)) + G(4, N(1));
  const Prop rho_t2_2 = G(1, N(1)) + G(2, N(0));
  const Prop a1_nabla_e = G(15, Prop(G(2, N(1)) - G(4, N(2))));
  // Gamma 15 acts first, then 8. The order fixes the sign, because gamma_5 anticommutes with a
  // single gamma matrix.
  const Prop pion_d_t2 = G(8, G(15, D(1)));
  const Prop a02_d_t2 = G(8, D(2));
  const Instance cases[] = {
      {"RHOxNABLA_T1-DERIV", 0, rho_t1},
      {"A1xD_E-DERIV", 0, a1_e},
      {"RHOxNABLA_A1-DERIV", 2, rho_a1},
      {"RHOxNABLA_T2-DERIV", 0, rho_t2_0},
      {"RHOxNABLA_T2-DERIV", 2, rho_t2_2},
      {"A1xNABLA_E-DERIV", 1, a1_nabla_e},
      {"PIONxD_T2-DERIV", 1, pion_d_t2},
      {"A0_2xD_T2-DERIV", 2, a02_d_t2},
      {"NABLA-DERIV", 3, N(3)},
  };
  for (const Instance& c : cases) {
    EXPECT_LT(relDiff(member(c.key, c.dir), c.expected), 1e-14) << c.key << " " << c.dir;
  }
  // This member carries no gamma matrix, so it must reproduce the plain derivative bit for bit.
  EXPECT_TRUE(
      allNodes(fill_test::sameBits(member("A0xNABLA_T1-DERIV", 1), member("NABLA-DERIV", 1))));
}

// MINUS takes the derivative with -L: every first difference changes sign,
// so the N members are negated and the B and D members (two differences)
// unchanged; with length 0 every difference vanishes.
TEST_F(DerivDisplacement, SignAndLengthRules) {
  const Prop zero = Fenn::zero;
  for (const char* key : deriv_keys) {
    const std::string k = key;
    const bool first_order = k.find("NABLA") != std::string::npos;
    const Prop plus = member(k, 0, PLUS);
    Prop minus = member(k, 0, MINUS);
    if (first_order) {
      // Undoes the expected sign change, so one comparison serves both kinds of member.
      minus = -minus;
    }
    // Equality of bits can be asked for because a - b and -(b - a) round alike.
    EXPECT_TRUE(allNodes(fill_test::sameBits(plus, minus))) << k;
    // A member returning zero would satisfy the sign rule trivially; this excludes it.
    EXPECT_GT(relDiff(plus, zero), 1e-3) << k;
    EXPECT_EQ(relDiff(member(k, 0, PLUS, 0), zero), 0.0) << k;
  }
}

TEST_F(DerivDisplacement, RecordsAreReadAndWrittenAtVersion1) {
  using Tamrik::DerivQuarkDisplacementEnv::Params;
  using Tamrik::DerivQuarkDisplacementEnv::ParamsDir;
  Doc doc("<Displacement><version>1</version><DisplacementType>what I like</DisplacementType>"
          "<deriv_dir>2</deriv_dir><deriv_length>3</deriv_length></Displacement>");
  const ParamsDir p(doc.xml, "/Displacement");
  // An arbitrary type is kept as it stands: the record does not check it against the factory keys.
  EXPECT_EQ(p.displacement_type, "what I like");
  EXPECT_EQ(p.deriv_dir, 2);
  EXPECT_EQ(p.deriv_length, 3);
  Fenn::XMLBufferWriter w;
  p.writeXML(w, "Displacement");
  // Reading the written text back shows that the writer's element names are those the reader
  // expects.
  Doc back(textOf(w));
  EXPECT_EQ(textOf(w).find("<version>1</version>") != std::string::npos, true);
  EXPECT_EQ(ParamsDir(back.xml, "/Displacement").deriv_length, 3);
  // A summed member ignores a direction; a directed one needs it.
  const Params q(doc.xml, "/Displacement");
  EXPECT_EQ(q.deriv_length, 3);
  EXPECT_NE(thrownBy([] {
              make<Prop>("NABLA-DERIV", "<version>1</version><deriv_length>1</deriv_length>");
            }),
            "");
  // The same body without deriv_dir, but for a summed member: nothing may be thrown, so the text
  // is empty.
  EXPECT_EQ(thrownBy([] {
              make<Prop>("A1xB_A1-DERIV", "<version>1</version><deriv_length>1</deriv_length>");
            }),
            "");
}

// ---- staggered ------------------------------------------------------------------

TEST_F(Displacement, StaggeredNablaOfAPointSource) {
  Gauge one;
  Links{}.fill(one);
  // Coordinate 3 is the last one in direction 2, so that case also takes a step across the lattice
  // boundary.
  const Coord n0 = {2, 1, 3, 4};
  StagProp f = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // True only on the node that holds n0; the others keep a zero field.
    if (coordOf(i) == n0) {
      f.elem(i).elem(0, 0).elem(1, 2).real() = 1.0;
    }
  }
  for (int mu = 0; mu < 4; ++mu) {
    for (Tamrik::PlusMinus s : {PLUS, MINUS}) {
      const StagProp d = displaced("NABLA-DERIV", derivBody(mu, 1), f, one, s);
      // F(n + mu) - F(n - mu): +1 at n0 - mu, -1 at n0 + mu (PLUS).
      const double d_err = relDiffTo(d, [&](const Coord& x, int k) {
        V3 v;
        // The source sits in colour row 1, column 2, so only triplet 2 is nonzero, in its entry 1.
        if (k == 2) {
          // For mu = 0 and PLUS this is +1 at (1,1,3,4), which sees the source one step ahead, and
          // -1 at (3,1,3,4), which sees it one step behind. MINUS exchanges the two signs.
          v.e[1] = x == move(n0, mu, -1) ? double(s) : x == move(n0, mu, 1) ? -double(s) : 0.0;
        }
        return v;
      });
      // Exact, since unit links and entries of 0 and 1 leave nothing to round.
      EXPECT_EQ(d_err, 0.0) << mu << " " << s;
    }
  }
  const StagProp zero = Fenn::zero;
  EXPECT_EQ(relDiff(displaced("NABLA-DERIV", derivBody(1, 0), f, one, PLUS), zero), 0.0);
  // A negative length is the other sign.
  Gauge u;
  Links{115, 1.0}.fill(u);
  randomField(f, 9);
  // Length -2 with PLUS and 2 with MINUS both reach rightNabla as -2, hence the same bits.
  EXPECT_TRUE(
      allNodes(fill_test::sameBits(displaced("NABLA-DERIV", derivBody(2, -2), f, u, PLUS),
                                   displaced("NABLA-DERIV", derivBody(2, 2), f, u, MINUS))));
}

TEST_F(Displacement, StaggeredFlavourOperatorsAreTheSameForSourcesAndSinks) {
  Gauge u;
  Links{116, 1.0}.fill(u);
  StagProp f;
  randomField(f, 10);
  const std::string v1 = "<version>1</version>";
  EXPECT_TRUE(allNodes(fill_test::sameBits(displaced("SCALAR_STAG_FLAV", v1, f, u, MINUS), f)));
  const char* const keys[][2] = {
      {"VECTOR_STAG_FLAV", "<mu>2</mu>"},
      {"AXIAL_VECTOR_STAG_FLAV", "<mu>1</mu>"},
      {"TENSOR_STAG_FLAV", "<mu>0</mu><nu>3</nu>"},
      {"PSEUDO_SCALAR_STAG_FLAV", ""},
  };
  for (const auto& k : keys) {
    const StagProp a = displaced(k[0], v1 + k[1], f, u, PLUS);
    EXPECT_TRUE(allNodes(fill_test::sameBits(a, displaced(k[0], v1 + k[1], f, u, MINUS)))) << k[0];
    // Makes sure the operator changes the field, as an identity would also be independent of the
    // sign.
    EXPECT_GT(relDiff(a, f), 1e-3) << k[0];
  }
  StagProp vec;
  // Calls the operator directly, to show that the key leads to the vector operator and that mu is
  // passed on.
  Tamrik::StaggeredFlavorOperators::FlavorVector(vec, f, u, 2);
  EXPECT_TRUE(allNodes(
      fill_test::sameBits(displaced("VECTOR_STAG_FLAV", v1 + "<mu>2</mu>", f, u, PLUS), vec)));
  const StagProp zero = Fenn::zero;
  // The tensor is antisymmetric in its indices: equal ones give zero, and below (3,0) is the
  // negative of (0,3).
  EXPECT_EQ(relDiff(displaced("TENSOR_STAG_FLAV", v1 + "<mu>1</mu><nu>1</nu>", f, u, PLUS), zero),
            0.0);
  const StagProp t = -displaced("TENSOR_STAG_FLAV", v1 + "<mu>3</mu><nu>0</nu>", f, u, PLUS);
  EXPECT_TRUE(allNodes(fill_test::sameBits(
      t, displaced("TENSOR_STAG_FLAV", v1 + "<mu>0</mu><nu>3</nu>", f, u, PLUS))));
  // mu = 0 is accepted, so the message must name nu, the second index read.
  EXPECT_EQ(thrownBy([&] { make<StagProp>("TENSOR_STAG_FLAV", v1 + "<mu>0</mu><nu>4</nu>"); }),
            "TENSOR_STAG_FLAV: nu = 4 is outside 0..3");
  EXPECT_EQ(thrownBy([&] { make<StagProp>("VECTOR_STAG_FLAV", v1 + "<mu>-1</mu>"); }),
            "VECTOR_STAG_FLAV: mu = -1 is outside 0..3");
}

TEST_F(Displacement, StaggeredFlavourRecordsAreWrittenAtVersion1) {
  Doc doc("<Displacement><version>1</version><DisplacementType>TENSOR_STAG_FLAV</"
          "DisplacementType><mu>1</mu>"
          "<nu>2</nu></Displacement>");
  const Tamrik::StaggeredQuarkFlavorOpEnv::ParamsTwoIndex p(doc.xml, "/Displacement");
  Fenn::XMLBufferWriter w;
  p.writeXML(w, "Displacement");
  // Compares the whole group, so the order version, type, mu, nu and the closing by pop are fixed
  // too.
  EXPECT_NE(textOf(w).find("<Displacement>\n  <version>1</version>\n  "
                           "<DisplacementType>TENSOR_STAG_FLAV</DisplacementType>\n"
                           "  <mu>1</mu>\n  <nu>2</nu>\n</Displacement>"),
            std::string::npos)
      << textOf(w);
}

} // namespace
