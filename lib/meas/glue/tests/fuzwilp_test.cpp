// The APE-fuzzed Wilson loops against loops worked out by hand: constant
// links in two directions give every loop as the trace of a commutator
// power, the unfuzzed 1x1 loop is the time-like plaquette, the unit field
// gives 1, and the loops are gauge invariant. The decay direction may be
// any axis whose extent differs from the spatial ones.

#include <gtest/gtest.h>

#include "init/handle.h"
#include "init/named_obj.h"
#include "meas/glue/fuzwilp.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "smear_oracle.h"

using namespace smear_test;

namespace {

// The loops of one call, read back from its XML.
struct Loops {
  int lengthr = 0;
  Fenn::multi1d<Fenn::multi1d<Fenn::Real>> planar;  // [r][t]
  Fenn::multi1d<Fenn::multi1d<Fenn::Real>> offaxis; // [r (r + 1) / 2 + s][t]
};

Loops parse(const std::string& text, const std::string& root) {
  Doc doc(text);
  Loops l;
  Fenn::read(doc.xml, root + "/fuz_wlp1/lengthr", l.lengthr);
  const int pairs = l.lengthr * (l.lengthr + 1) / 2;
  l.planar.resize(l.lengthr);
  l.offaxis.resize(pairs);
  for (int r = 0; r < l.lengthr; ++r) {
    int rr = -1;
    Fenn::read(doc.xml, root + "/fuz_wlp1/r[" + std::to_string(r + 1) + "]", rr);
    EXPECT_EQ(rr, r);
    Fenn::read(doc.xml, root + "/fuz_wlp1/wloopr[" + std::to_string(r + 1) + "]", l.planar[r]);
  }
  for (int k = 0; k < pairs; ++k) {
    Fenn::read(doc.xml, root + "/fuz_wlp2/wlooprs[" + std::to_string(k + 1) + "]", l.offaxis[k]);
  }
  EXPECT_EQ(doc.xml.count(root + "/fuz_wlp2/r"), l.lengthr);
  EXPECT_EQ(doc.xml.count(root + "/fuz_wlp2/s"), pairs);
  return l;
}

Loops loops(const Gauge& u, int j_decay, int tmax, int n_smear) {
  Fenn::XMLBufferWriter out;
  push(out, "top");
  Tamrik::fuzwilp(u, j_decay, tmax, n_smear, Fenn::Real(2.5), Fenn::Real(1e-16), 400, out,
                  "fuzwilp");
  pop(out);
  return parse(textOf(out), "/top");
}

double v(const Fenn::multi1d<Fenn::Real>& list, int t) {
  return realOf(list[t]);
}

Mat3 rotation(double a, double b) {
  Mat3 m = Mat3::unit(), n = Mat3::unit();
  m.e[0][0] = m.e[1][1] = std::cos(a);
  m.e[0][1] = m.e[1][0] = C(0, std::sin(a));
  n.e[1][1] = n.e[2][2] = std::cos(b);
  n.e[1][2] = -std::sin(b);
  n.e[2][1] = std::sin(b);
  return m * n;
}

Mat3 power(const Mat3& a, int n) {
  Mat3 r = Mat3::unit();
  for (int k = 0; k < std::abs(n); ++k)
    r = r * (n > 0 ? a : a.dag());
  return r;
}

// Links a in direction space0, b in direction j_decay, unit elsewhere.
Gauge constantLinks(const Mat3& a, int space0, const Mat3& b, int j_decay) {
  Gauge u;
  Links{}.fill(u);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    put(u[space0].elem(i), a);
    put(u[j_decay].elem(i), b);
  }
  return u;
}

// With A along the first spatial axis, B along the decay axis and unit links
// elsewhere, a loop whose spatial side is A^n and time side B^T has the
// trace c(n, T) = Re tr(A^n B^T A^-n B^-T). Planar: the three spatial axes
// give (c(R, T) + 3 + 3) / 9. Off-axis: the two-path sums are 2 A^R (pairs
// led by the A axis, both orientations), 2 A^S or 2 A^-S (pairs ending on
// it) and 2 (the other two pairs), so (16 c(R) + 8 c(S) + 8 c(-S) + 48) / 144.
void expectCommutatorLoops(int j_decay, int space0) {
  const Mat3 a = rotation(0.3, 0.7), b = rotation(1.1, -0.4) * rotation(0.2, 0.9);
  const Loops l = loops(constantLinks(a, space0, b, j_decay), j_decay, 100, 0);
  const int lengtht = Fenn::Layout::lattSize()[j_decay] / 2;
  ASSERT_EQ(l.lengthr, Fenn::Layout::lattSize()[space0] / 2);
  auto c = [&](int n, int t) {
    return (power(a, n) * power(b, t) * power(a, -n) * power(b, -t)).e[0][0].real() +
           (power(a, n) * power(b, t) * power(a, -n) * power(b, -t)).e[1][1].real() +
           (power(a, n) * power(b, t) * power(a, -n) * power(b, -t)).e[2][2].real();
  };
  for (int r = 0; r < l.lengthr; ++r) {
    ASSERT_EQ(l.planar[r].size(), lengtht);
    for (int t = 0; t < lengtht; ++t) {
      EXPECT_NEAR(v(l.planar[r], t), (c(r + 1, t + 1) + 6) / 9, 1e-13) << r << " " << t;
      for (int s = 0; s <= r; ++s) {
        const double expected =
            (16 * c(r + 1, t + 1) + 8 * c(s + 1, t + 1) + 8 * c(-(s + 1), t + 1) + 48) / 144;
        EXPECT_NEAR(v(l.offaxis[r * (r + 1) / 2 + s], t), expected, 1e-13)
            << r << " " << s << " " << t;
      }
    }
  }
  EXPECT_LT(c(1, 1), 2.9);
}

class FuzzedLoops : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
  }
};

TEST_F(FuzzedLoops, UnitFieldGivesOneInEveryList) {
  Gauge one;
  Links{}.fill(one);
  for (int n_smear : {0, 2}) {
    const Loops l = loops(one, 3, 100, n_smear);
    ASSERT_EQ(l.lengthr, 2);
    for (const auto* set : {&l.planar, &l.offaxis}) {
      for (int k = 0; k < set->size(); ++k) {
        ASSERT_EQ((*set)[k].size(), 4);
        for (int t = 0; t < 4; ++t) {
          EXPECT_NEAR(v((*set)[k], t), 1.0, 1e-14);
        }
      }
    }
  }
}

TEST_F(FuzzedLoops, ConstantLinksGiveTheCommutatorTraces) {
  expectCommutatorLoops(3, 0);
}

TEST_F(FuzzedLoops, UnfuzzedOneByOneLoopIsTheTimeLikePlaquette) {
  Gauge u;
  Links{101, 1.0}.fill(u);
  const Loops l = loops(u, 3, 1, 0);
  ASSERT_EQ(l.planar[0].size(), 1);
  Fenn::Real w, s, t, link;
  Tamrik::MesPlq(u, w, s, t, link);
  EXPECT_NEAR(v(l.planar[0], 0), realOf(t), 1e-13);
  EXPECT_GT(std::abs(realOf(t) - 1.0), 0.1);
}

TEST_F(FuzzedLoops, FuzzedLoopsAreGaugeInvariant) {
  Gauge u, ug;
  Links{102, 0.6}.fill(u);
  transformLinks(ug, u, 3);
  const Loops a = loops(u, 3, 2, 1), b = loops(ug, 3, 2, 1);
  for (int r = 0; r < a.lengthr; ++r) {
    for (int t = 0; t < 2; ++t) {
      // The APE projection is covariant to its convergence.
      EXPECT_NEAR(v(a.planar[r], t), v(b.planar[r], t), 1e-7);
    }
  }
  for (int k = 0; k < a.offaxis.size(); ++k) {
    for (int t = 0; t < 2; ++t) {
      EXPECT_NEAR(v(a.offaxis[k], t), v(b.offaxis[k], t), 1e-7);
    }
  }
}

TEST_F(FuzzedLoops, TmaxBoundsTheTimeExtent) {
  Gauge one;
  Links{}.fill(one);
  EXPECT_EQ(loops(one, 3, 3, 0).planar[1].size(), 3);
  // Empty lists, every element still there.
  const Loops l = loops(one, 3, 0, 0);
  EXPECT_EQ(l.planar[0].size(), 0);
  EXPECT_EQ(l.offaxis[2].size(), 0);
}

TEST_F(FuzzedLoops, MeasurementWritesItsElementFromTheStoredField) {
  Gauge one;
  Links{}.fill(one);
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Gauge>("fuzz_unit");
  map.getData<Gauge>("fuzz_unit") = one;
  Doc doc("<elem><Name>FUZZED_WILSON_LOOP</Name><Param><j_decay>3</j_decay><tmax>2</"
          "tmax><n_smear>1</n_smear>"
          "<sm_fact>2.5</sm_fact><BlkMax>50</BlkMax><BlkAccu>1e-6</BlkAccu></Param>"
          "<NamedObject><gauge_id>fuzz_unit</gauge_id></NamedObject></elem>");
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(doc.xml, "/elem", m);
  EXPECT_EQ(m->getFrequency(), 1u);
  Fenn::XMLBufferWriter out;
  (*m)(5, out);
  const std::string text = textOf(out);
  Doc result(text);
  int update = -1;
  Fenn::read(result.xml, "/APE_Smeared_Wilsonloop/update_no", update);
  EXPECT_EQ(update, 5);
  EXPECT_EQ(result.xml.count("/APE_Smeared_Wilsonloop/*"), 3);
  const Loops l = parse(text, "/APE_Smeared_Wilsonloop");
  EXPECT_NEAR(v(l.offaxis[1], 1), 1.0, 1e-14);
}

// The decay axis is the first one, longer than the three spatial ones.
class FuzzedLoopsAlongX : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice({8, 4, 4, 4}); }
};

TEST_F(FuzzedLoopsAlongX, ConstantLinksGiveTheCommutatorTraces) {
  expectCommutatorLoops(0, 1);
}

TEST_F(FuzzedLoopsAlongX, UnfuzzedOneByOneLoopIsThePlaquetteOfThePlanesWithTheDecayAxis) {
  Gauge u;
  Links{103, 1.0}.fill(u);
  const Loops l = loops(u, 0, 1, 0);
  Fenn::multi2d<Fenn::Real> plane;
  Fenn::Real link;
  Tamrik::MesPlq(u, plane, link);
  const double expected = (realOf(plane[0][1]) + realOf(plane[0][2]) + realOf(plane[0][3])) / 3;
  EXPECT_NEAR(v(l.planar[0], 0), expected, 1e-13);
}

} // namespace
