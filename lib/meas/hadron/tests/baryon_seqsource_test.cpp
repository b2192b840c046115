// The baryon spin-matrix map against the hand-written Dirac matrices, and
// the simple baryon sequential sources against their defining property: a
// sequential source is the derivative of its two-point function at the sink
// with respect to the cut quark line. With src the source and
//   L(w) = sum over the sink slice of tr[g5 src(y)^dag g5 w(y)]
// (what a solved sequential propagator ties back to, for a sink after the
// source), the two-point value C(q0, q1) obeys
//   cut on D (source of u):       L(w) = C_D(w, u)               (linear in q0)
//   cut on U (source of u, d):    L(w) = [C_U(d, u + w) - C_U(d, u - w)] / 4
// (C_U = 2 x a form quadratic in q1), exactly. Also the sink slice, the
// plane wave, the equal keys, gauge invariance and the refusals.

#include "hadron_oracle.h"
#include "seqsource_common.h"

#include "init/handle.h"
#include "meas/hadron/baryon_spinmat_funcmap_w.h"
#include "meas/hadron/hadron_seqsource_aggregate_w.h"
#include "meas/hadron/simple_baryon_seqsrc_w.h"

#include <cmath>
#include <sstream>

using namespace hadron_test;
using seqsrc_test::forwardHeader;

namespace {

using Source = Tamrik::HadronSeqSource<Fenn::LatticePropagator>;
using Props = Fenn::multi1d<Fenn::LatticePropagator>;
namespace Env = Tamrik::SimpleBaryonSeqSourceEnv;

// p.(x - x0) over the three space directions.
double phaseAngle(const Coord& x, const Coord& x0, const std::array<int, 3>& p) {
  double a = 0;
  // The integer momentum counts units of two pi over the lattice extent: with an extent of 4, p =
  // 1 and a distance of 1 the angle is a quarter turn. Distances may be negative; shifting a site
  // by a full extent adds a multiple of two pi, so cosine and sine need no wrapping.
  for (int mu = 0; mu < 3; ++mu) a += two_pi * p[mu] * (x[mu] - x0[mu]) / Fenn::Layout::lattSize()[mu];
  return a;
}

double maxAbs(const M4& m) {
  double d = 0;
  for (auto& r : m.e)
    for (C z : r) d = std::max(d, std::abs(z));
  return d;
}

// The decay direction is fixed to 3, the coordinate that tieValue compares with t_sink. The extra
// text lands beside the sink parameters, so matrix groups sit at the top level of the record.
std::string params(int t_sink, const std::string& mom, const std::string& extra = "", int version = 1) {
  return "<SeqSource><version>" + std::to_string(version) + "</version><j_decay>3</j_decay><t_sink>" +
         std::to_string(t_sink) + "</t_sink><sink_mom>" + mom + "</sink_mom>" + extra + "</SeqSource>";
}

std::string groups(const std::string& projector, const std::string& diquark) {
  return "<Projector>" + projector + "</Projector><DiquarkSpin>" + diquark + "</DiquarkSpin>";
}

// Reader and stream end with this call, so the creator has to take what it needs from the XML
// before it returns.
Tamrik::Handle<Source> make(const std::string& key, const std::string& xml) {
  std::istringstream is(xml);
  Fenn::XMLReader r(is);
  return Tamrik::Handle<Source>(Tamrik::TheHadronSeqSourceFactory::Instance().createObject(key, r, std::string("/SeqSource")));
}

// The name is read through a reader placed on the group, but the matrix function gets the outer
// reader and the path, because it may need further elements of the group, such as k for Cgk.
Fenn::SpinMatrix lookUp(const std::string& inner) {
  std::istringstream is("<Projector>" + inner + "</Projector>");
  Fenn::XMLReader r(is);
  Fenn::XMLReader top(r, "/Projector");
  std::string n;
  Fenn::read(top, "name", n);
  return Tamrik::TheBaryonSpinMatrixFunctionMap::Instance().callFunction(n, r, std::string("/Projector"));
}

const M4 one = M4::unit();
const M4 nr = (one + G(8)) * C(0.5), nrNeg = (one - G(8)) * C(0.5);
const M4 cgm = G(10) * (G(2) + G(1) * I) * C(0.5);
// tpolNeg carries G(3) with a minus sign. The last entry of the case table therefore equals nrNeg
// minus tpolNeg, whereas Tmixed is nr plus tpol.
const M4 tpol = (G(3) + G(11)) * (-0.5 * I), tpolNeg = (G(11) - G(3)) * (-0.5 * I);

TEST(BaryonSpinMatrixMap, EveryKeyIsItsMatrix) {
  ASSERT_TRUE(Tamrik::BaryonSpinMatrixEnv::registerAll());
  EXPECT_TRUE(Tamrik::BaryonSpinMatrixEnv::registerAll());
  struct Case {
    const char* xml;
    M4 want;
  };
  const Case cases[] = {
      {"<name>NR</name>", nr},
      {"<name>NRnegPar</name>", nrNeg},
      {"<name>C</name>", G(10)},
      {"<name>CNR</name>", G(10) * nr},
      {"<name>Cg5g4</name>", G(13) * C(-1)},
      {"<name>Cgk</name><k>1</k>", G(11)},
      {"<name>Cgk</name><k>2</k>", G(8)},
      {"<name>Cgk</name><k>3</k>", G(14)},
      {"<name>Cg4gk</name><k>1</k>", G(3)},
      {"<name>Cg4gk</name><k>2</k>", one},
      {"<name>Cg4gk</name><k>3</k>", G(6)},
      {"<name>CgkNR</name><k>3</k>", G(14) * nr},
      {"<name>Cg5</name>", G(5)},
      {"<name>Cg5NR</name>", G(5) * nr},
      {"<name>Cg5NRnegPar</name>", G(5) * nrNeg},
      {"<name>Cgm</name>", cgm},
      {"<name>Cg4m</name>", G(10) * G(8) * (G(2) + G(1) * I) * C(0.5)},
      {"<name>CgmNR</name>", cgm * nr},
      {"<name>Tunpol</name>", nr},
      {"<name>TunpolNegPar</name>", nrNeg},
      {"<name>Tpol</name>", tpol},
      {"<name>TpolNegPar</name>", tpolNeg},
      {"<name>Tmixed</name>", nr + tpol},
      {"<name>TmixedNegPar</name>", nrNeg + (G(3) - G(11)) * (-0.5 * I)},
  };
  for (const Case& c : cases) EXPECT_LT(maxAbs(spinOf(lookUp(c.xml)) - c.want), 1e-15) << c.xml;
}

TEST(BaryonSpinMatrixMap, UnknownNameAndMissingK) {
  ASSERT_TRUE(Tamrik::BaryonSpinMatrixEnv::registerAll());
  try {
    // Keys are case sensitive: Cg5 exists, cg5 does not. The handler pins the whole message, its
    // final newline included.
    lookUp("<name>cg5</name>");
    ADD_FAILURE() << "no exception";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "FunctionMap error: unknown identifier: id = cg5\n");
  }
  // Here the name is known and the absent k has to fail; only the exception type is checked.
  EXPECT_THROW(lookUp("<name>Cgk</name>"), std::string);
}

// The quark fields are random and solve no Dirac equation. That suffices because the tested
// relations are algebraic identities in the fields, so no inversion is needed.
struct SimpleBaryon : TestLattice, ::testing::Test {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::LatticePropagator qd, qu, w;
  Fenn::multi1d<Tamrik::ForwardProp_t> headers;
  // Has to match the string given to forwardHeader in SetUp: phaseAngle and gaugeProp use x0,
  // while the sources receive the header.
  const Coord x0{1, 2, 0, 1};
  const int t_sink = 5;
  void SetUp() override {
    lattice();
    ASSERT_TRUE(Tamrik::HadronSeqSourceEnv::registerAll());
    randomGauge(u, 3);
    randomField(qd, 41);
    randomField(qu, 42);
    randomField(w, 43);
    headers.resize(1);
    headers[0] = forwardHeader("1 2 0 1");
  }
  Props props(const Fenn::LatticePropagator& a) {
    Props p(1);
    p[0] = a;
    return p;
  }
  // Order counts. The derivative test hands a U-cut source u first and d second, but twoPtSink d
  // first and u second. Tests that only compare source calls with each other may use either order.
  Props props(const Fenn::LatticePropagator& a, const Fenn::LatticePropagator& b) {
    Props p(2);
    p[0] = a;
    p[1] = b;
    return p;
  }
  // sum over the sink slice of tr[g5 src^dag g5 w]; the source vanishes
  // off the slice (checked on the way).
  C tieValue(const Fenn::LatticePropagator& src, const Fenn::LatticePropagator& v) {
    double re = 0, im = 0, off = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const M12 s = get(src.elem(i));
      if (coordOf(i)[3] != t_sink) {
        for (auto& r : s.e)
          for (C z : r) off = std::max(off, std::abs(z));
        continue;
      }
      // The source enters through its adjoint and v enters linearly, so a phase on the source
      // appears conjugated in the result.
      const C t = (spin(G(15)) * s.dag() * spin(G(15)) * get(v.elem(i))).trace();
      re += t.real();
      im += t.imag();
    }
    // The zero is exact: sites off the slice must be cleared, not merely small. The maximum and
    // the sums run over the nodes, since one node may hold no part of the slice.
    EXPECT_EQ(physics_test::maxOverNodes(off), 0.0);
    return C(physics_test::sumOverNodes(re), physics_test::sumOverNodes(im));
  }
};

// Every key with its class: U cut or not.
struct Key {
  const char* key;
  bool u_cut;
  std::string extra;
};
// Only the four keys with a hyphen bring their matrices as XML groups; the others fix them by name
// and pass an empty string. The derivative and registration tests both walk this table, so a new
// entry is covered by both.
const Key keys[] = {
    {"NUCL-NUCL_U", true, groups("<name>Tpol</name>", "<name>Cg5NR</name>")},
    {"NUCL-NUCL_D", false, groups("<name>Tmixed</name>", "<name>Cg5</name>")},
    {"NUCL_U_UNPOL", true, ""},
    {"NUCL_D_UNPOL", false, ""},
    {"NUCL_U_POL", true, ""},
    {"NUCL_D_POL", false, ""},
    {"NUCL_U_UNPOL_NONREL", true, ""},
    {"NUCL_D_UNPOL_NONREL", false, ""},
    {"NUCL_U_POL_NONREL", true, ""},
    {"NUCL_D_POL_NONREL", false, ""},
    {"NUCL_U_MIXED_NONREL", true, ""},
    {"NUCL_D_MIXED_NONREL", false, ""},
    {"NUCL_U_MIXED_NONREL_NEGPAR", true, ""},
    {"NUCL_D_MIXED_NONREL_NEGPAR", false, ""},
    {"XI_D_MIXED_NONREL", false, ""},
    {"DELTA-DELTA_U", true, groups("<name>Tunpol</name>", "<name>Cgk</name><k>1</k>")},
    {"DELTA-DELTA_D", false, groups("<name>Tpol</name>", "<name>Cg4m</name>")},
    {"DELTA_U_UNPOL", true, ""},
    {"DELTA_D_UNPOL", false, ""},
};

TEST_F(SimpleBaryon, SourceIsTheDerivativeOfTheTwoPointValue) {
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    Tamrik::Handle<Source> src = make(k.key, params(t_sink, "1 0 -1", k.extra));
    if (k.u_cut) {
      const Fenn::LatticePropagator s = (*src)(u, headers, props(qu, qd));
      const C got = tieValue(s, w);
      // For a quadratic form the symmetric difference is exact, so w need not be small. In
      // numbers, with C(q) = q * q, u = 3 and w = 1: (16 - 4) / 4 = 3 = u * w. Putting u in place
      // of w gives 9 = C(u), which is the check after this one.
      Fenn::LatticePropagator plus = qu + w, minus = qu - w;
      const C cp = value(src->twoPtSink(u, headers, props(qd, plus), 0));
      const C cm = value(src->twoPtSink(u, headers, props(qd, minus), 0));
      EXPECT_LT(std::abs(got - (cp - cm) / 4.0), 1e-10 * std::abs(got));
      // Euler's identity of the quadratic form: the whole two-point value.
      const C c = value(src->twoPtSink(u, headers, props(qd, qu), 0));
      EXPECT_LT(std::abs(tieValue(s, qu) - c), 1e-10 * std::abs(c));
    } else {
      const Fenn::LatticePropagator s = (*src)(u, headers, props(qu));
      const C got = tieValue(s, w);
      // The d line enters once and linearly, so putting w in its place gives the derivative
      // directly, without a difference of two values.
      const C c = value(src->twoPtSink(u, headers, props(w, qu), 0));
      EXPECT_LT(std::abs(got - c), 1e-10 * std::abs(c));
    }
    // The bounds above are relative to the value itself; this absolute floor keeps them from being
    // applied to mere rounding noise.
    EXPECT_GT(std::abs(tieValue((*src)(u, headers, k.u_cut ? props(qu, qd) : props(qu)), w)), 1e-3);
    EXPECT_EQ(src->getTSrce().size(), 4);
  }
}

TEST_F(SimpleBaryon, UCutTwoPointIsTwiceTheDCut) {
  const std::pair<const char*, const char*> pairs[] = {{"NUCL_U_UNPOL", "NUCL_D_UNPOL"},
                                                       {"NUCL_U_MIXED_NONREL_NEGPAR", "NUCL_D_MIXED_NONREL_NEGPAR"},
                                                       {"DELTA_U_UNPOL", "DELTA_D_UNPOL"}};
  for (const auto& [ku, kd] : pairs) {
    const C cu = value(make(ku, params(t_sink, "1 0 -1"))->twoPtSink(u, headers, props(qd, qu), 0));
    const C cd = value(make(kd, params(t_sink, "1 0 -1"))->twoPtSink(u, headers, props(qd, qu), 0));
    EXPECT_GT(std::abs(cd), 1e-3) << ku;
    // Equality can be exact because doubling a floating-point number does not round. The floor on
    // cd is needed since two zeros would also compare equal.
    EXPECT_EQ(cu, 2.0 * cd) << ku;
  }
}

TEST_F(SimpleBaryon, SinkMomentumIsThePlaneWave) {
  const std::array<int, 3> p{1, 0, -1};
  for (const char* key : {"NUCL_D_POL", "DELTA_U_UNPOL"}) {
    SCOPED_TRACE(key);
    const bool two = std::string(key) == "DELTA_U_UNPOL";
    const Fenn::LatticePropagator s0 = (*make(key, params(t_sink, "0 0 0")))(u, headers, two ? props(qd, qu) : props(qu));
    const Fenn::LatticePropagator sp = (*make(key, params(t_sink, "1 0 -1")))(u, headers, two ? props(qd, qu) : props(qu));
    double d = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const double a = phaseAngle(coordOf(i), x0, p);
      // The source carries exp(+ia) with the angle measured from x0, so the phase is one at the
      // source position. Because tieValue takes the adjoint, the two-point value carries the
      // conjugate phase. Sites off the slice can be included, as both sources vanish there.
      const M12 e = get(sp.elem(i)) - get(s0.elem(i)) * C(std::cos(a), std::sin(a));
      for (auto& r : e.e)
        for (C z : r) d = std::max(d, std::abs(z));
    }
    EXPECT_LT(physics_test::maxOverNodes(d), 1e-13);
    // The two-point value sums the same plane wave over the slice.
    const C c = value(make(key, params(t_sink, "1 0 -1"))->twoPtSink(u, headers, props(qd, qu), 0));
    EXPECT_GT(std::abs(c), 1e-6);
  }
}

TEST_F(SimpleBaryon, EqualKeysGiveEqualSources) {
  struct Case {
    const char* a;
    std::string xa;
    const char* b;
    bool u_cut;
  };
  // Each row pairs two keys that must lead to the same matrices. Only the first may need groups;
  // the second is created without them.
  const Case cases[] = {
      {"NUCL-NUCL_U", groups("<name>Tunpol</name>", "<name>Cg5</name>"), "NUCL_U_UNPOL", true},
      {"NUCL-NUCL_D", groups("<name>Tpol</name>", "<name>Cg5NR</name>"), "NUCL_D_POL_NONREL", false},
      {"XI_D_MIXED_NONREL", "", "NUCL_D_MIXED_NONREL", false},
      {"DELTA-DELTA_D", groups("<name>Tunpol</name>", "<name>Cgm</name>"), "DELTA_D_UNPOL", false},
      {"DELTA-DELTA_U", groups("<name>Tunpol</name>", "<name>Cgm</name>"), "DELTA_U_UNPOL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    Tamrik::Handle<Source> a = make(c.a, params(t_sink, "0 1 0", c.xa));
    Tamrik::Handle<Source> b = make(c.b, params(t_sink, "0 1 0"));
    const Props q = c.u_cut ? props(qd, qu) : props(qu);
    const Fenn::LatticePropagator sa = (*a)(u, headers, q), sb = (*b)(u, headers, q);
    // No tolerance is allowed: equal matrices and equal quarks must go through the same
    // arithmetic, so the results agree bit for bit.
    EXPECT_EQ(physics_test::relDiff(sa, sb), 0.0);
    EXPECT_EQ(value(a->twoPtSink(u, headers, props(qd, qu), 0)), value(b->twoPtSink(u, headers, props(qd, qu), 0)));
  }
}

TEST_F(SimpleBaryon, GroupsAreReadAndWrittenBack) {
  std::istringstream is(params(t_sink, "0 0 0", groups("<name>Tunpol</name>", "<name>Cgk</name><k>3</k>")));
  Fenn::XMLReader r(is);
  Env::SpinMatTsp_t s;
  Env::read(r, "/SeqSource", s);
  EXPECT_LT(maxAbs(spinOf(s.Cspin) - G(14)), 1e-15);
  EXPECT_LT(maxAbs(spinOf(s.T) - nr), 1e-15);
  Fenn::XMLBufferWriter out;
  Env::write(out, "SeqSource", s);
  std::istringstream back(out.str());
  Fenn::XMLReader rb(back);
  Env::SpinMatTsp_t t;
  Env::read(rb, "/SeqSource", t);
  // The match is exact because the matrices are built again from the written groups. Losing k = 3
  // on the way would show up here, while the id check below sees only the name.
  EXPECT_EQ(maxAbs(spinOf(t.Cspin) - spinOf(s.Cspin)), 0.0);
  EXPECT_EQ(maxAbs(spinOf(t.T) - spinOf(s.T)), 0.0);
  EXPECT_EQ(t.diquark.id, "Cgk");
}

// The values are colour singlets: q(x) -> g(x) q(x) g(x0)^dag keeps them.
TEST_F(SimpleBaryon, GaugeInvariantValues) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> ug(4);
  // The seed selects the gauge transformation, so links and quarks must share 77. w is transformed
  // as well, because tieValue contracts the source with it and the colour factors at x and x0
  // cancel only if both carry them.
  physics_test::transformLinks(ug, u, 77);
  Fenn::LatticePropagator qdg, qug, wg;
  gaugeProp(qdg, qd, 77, x0);
  gaugeProp(qug, qu, 77, x0);
  gaugeProp(wg, w, 77, x0);
  const std::pair<const char*, bool> cases[] = {
      {"NUCL_U_UNPOL", true}, {"NUCL_D_UNPOL", false}, {"DELTA_U_UNPOL", true}, {"DELTA_D_UNPOL", false}};
  for (const auto& [key, two] : cases) {
    SCOPED_TRACE(key);
    Tamrik::Handle<Source> src = make(key, params(t_sink, "0 1 1"));
    const C a = value(src->twoPtSink(u, headers, props(qd, qu), 0));
    const C b = value(src->twoPtSink(ug, headers, props(qdg, qug), 0));
    EXPECT_LT(std::abs(a - b), 1e-10 * std::abs(a));
    const C la = tieValue((*src)(u, headers, two ? props(qd, qu) : props(qu)), w);
    const C lb = tieValue((*src)(ug, headers, two ? props(qdg, qug) : props(qug)), wg);
    EXPECT_LT(std::abs(la - lb), 1e-10 * std::abs(la));
  }
}

TEST_F(SimpleBaryon, WrongPropagatorCountsAreThrown) {
  Tamrik::Handle<Source> d = make("NUCL_D_UNPOL", params(t_sink, "0 0 0"));
  try {
    (*d)(u, headers, props(qd, qu));
    ADD_FAILURE() << "no exception";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "BarNuclDTCg5: expecting 1 prop, instead passed = 2\n");
  }
  try {
    // The two-point value needs both quarks even for a D cut, whose source takes just one.
    d->twoPtSink(u, headers, props(qd), 0);
    ADD_FAILURE() << "no exception";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "BarNuclDTCg5: expecting 2 props, instead passed = 1\n");
  }
  const std::pair<const char*, const char*> u_cut[] = {
      {"NUCL_U_UNPOL", "BarNuclUTCg5"}, {"DELTA_U_UNPOL", "BarDeltaUTsp"}, {"DELTA_D_UNPOL", "BarDeltaDTsp"}};
  for (const auto& [key, cls] : u_cut) {
    // The table also holds one D-cut key. It is given two quarks where one is expected; the U-cut
    // keys are given one where two are expected.
    const bool d_cut = std::string(cls) == "BarDeltaDTsp";
    try {
      (*make(key, params(t_sink, "0 0 0")))(u, headers, d_cut ? props(qd, qu) : props(qd));
      ADD_FAILURE() << key;
    } catch (const std::string& e) {
      EXPECT_EQ(e, std::string(cls) + (d_cut ? ": expecting 1 prop, instead passed = 2\n"
                                             : ": expecting 2 props, instead passed = 1\n"));
    }
  }
}

TEST_F(SimpleBaryon, RegistrationOnce) {
  EXPECT_TRUE(Env::registerAll());
  // The unary plus turns the lambda into a plain function pointer. Its null result does no harm,
  // since a refused creator is not stored under the key.
  auto* creator = +[](Fenn::XMLReader&, const std::string&) -> Source* { return nullptr; };
  // Every key is present: a second insertion is refused.
  for (const Key& k : keys) EXPECT_FALSE(Tamrik::TheHadronSeqSourceFactory::Instance().registerObject(k.key, creator)) << k.key;
}

} // namespace
