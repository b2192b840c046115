// Sequential sources against constructions written here with the
// hand-written Dirac matrices: the gamma-product signs, the plane wave, the
// gamma5-hermitian conjugate, every simple meson source with its two-point
// and tie-back values, the factory's keys, and the baryon base's time order
// and projection.

#include "hadron_oracle.h"
#include "seqsource_common.h"

#include "init/handle.h"
#include "meas/hadron/baryon_seqsrc_w.h"
#include "meas/hadron/hadron_seqsource.h"
#include "meas/hadron/simple_meson_seqsrc_w.h"
#include "util/ferm/gamma5_herm_w.h"
#include "util/ferm/gammasgn_w.h"
#include "util/ft/single_phase.h"

#include <cmath>
#include <sstream>

using namespace hadron_test;
using seqsrc_test::forwardHeader;
using seqsrc_test::mesonParams;

namespace {

using Source = Tamrik::HadronSeqSource<Fenn::LatticePropagator>;

Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

// The reader lives just for the duration of this call, so a source has to take its parameters
// while it is being created. An unknown key leaves here as a thrown std::string.
Tamrik::Handle<Source> make(const std::string& key, const std::string& params) {
  std::istringstream is(params);
  Fenn::XMLReader xml(is);
  return Tamrik::Handle<Source>(Tamrik::TheHadronSeqSourceFactory::Instance().createObject(key, xml, std::string("/SeqSource")));
}

// p.(x - x0) over the three directions other than j.
double phaseAngle(const Coord& x, const Coord& x0, const std::array<int, 3>& p, int j) {
  // The difference x - x0 is not wrapped into the lattice. Wrapping would shift the angle by a
  // multiple of two pi, because the momenta are integers, and its cosine and sine would stay the
  // same up to rounding.
  double a = 0;
  int k = 0;
  for (int mu = 0; mu < 4; ++mu) {
    // The momentum index k advances just for the directions kept. With j = 1 and p = (-1, 2, 1),
    // the components go to directions 0, 2 and 3.
    if (mu == j) continue;
    a += two_pi * p[k++] * (x[mu] - x0[mu]) / Fenn::Layout::lattSize()[mu];
  }
  return a;
}

// Largest absolute difference over the matrix entries of all sites. The callback gets the
// node-local site index, the same one q.elem takes, and the final maximum runs over nodes, so all
// nodes have to make this call together.
double maxDiff(const Fenn::LatticePropagator& got, const std::function<M12(int)>& want) {
  double d = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M12 e = get(got.elem(i)) - want(i);
    for (auto& r : e.e)
      for (C z : r) d = std::max(d, std::abs(z));
  }
  return physics_test::maxOverNodes(d);
}

double sum(double v) { return physics_test::sumOverNodes(v); }

// A plain 4 by 4 spin matrix; spin() widens it to 12 by 12 before it multiplies a propagator site.
const M4 g5 = G(15);

TEST(SeqSourceUtil, GammaSgnIsTheSignOfTheProduct) {
  int negative = 0;
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) {
      // The index of a product is the exclusive or of the two indices, since a Dirac matrix
      // occurring in both factors squares to one. What is left is the sign from reordering
      // anticommuting factors, which gammaSgn must supply.
      const M4 d = G(a) * G(b) - G(a ^ b) * C(Tamrik::gammaSgn(a, b));
      double m = 0;
      for (auto& r : d.e)
        for (C z : r) m = std::max(m, std::abs(z));
      EXPECT_LT(m, 1e-14) << a << " " << b;
      negative += Tamrik::gammaSgn(a, b) < 0;
    }
  // Of the 256 ordered pairs, 112 carry a minus sign. This count checks gammaSgn on its own,
  // without going through the matrices.
  EXPECT_EQ(negative, 112);
}

TEST(SeqSourceUtil, SinglePhaseIsThePlaneWave) {
  lattice();
  struct Case {
    int j;
    Coord x0;
    std::array<int, 3> p;
  };
  // The cases move the excluded direction among 3, 0 and 1 and include negative momenta. In the
  // third, p = (0, 1, 3) belongs to directions 1, 2 and 3, so its last component is divided by the
  // time extent 8 and not by 4.
  const Case cases[] = {{3, {0, 0, 0, 0}, {0, 0, 0}}, {3, {1, 2, 3, 4}, {1, 0, -2}}, {0, {2, 0, 1, 5}, {0, 1, 3}},
                        {1, {3, 3, 0, 0}, {-1, 2, 1}}};
  for (const Case& c : cases) {
    const Fenn::LatticeComplex f =
        Tamrik::singlePhase(ints({c.x0[0], c.x0[1], c.x0[2], c.x0[3]}), ints({c.p[0], c.p[1], c.p[2]}), c.j);
    double d = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const double a = phaseAngle(coordOf(i), c.x0, c.p, c.j);
      const auto& z = f.elem(i).elem().elem();
      d = std::max(d, std::abs(C(z.re, z.im) - C(std::cos(a), std::sin(a))));
      // At zero momentum the phase must be exactly one, with no rounding allowed, so the
      // comparison is for equality and not within a tolerance.
      if (c.p == std::array<int, 3>{0, 0, 0}) {
        EXPECT_EQ(z.re, 1.0);
        EXPECT_EQ(z.im, 0.0);
      }
    }
    EXPECT_LT(physics_test::maxOverNodes(d), 1e-13);
  }
}

TEST(SeqSourceUtil, Gamma5HermIsG5AdjointG5) {
  lattice();
  Fenn::LatticePropagator q;
  randomField(q, 11);
  const Fenn::LatticePropagator h = Tamrik::gamma5Herm(q);
  EXPECT_LT(maxDiff(h, [&](int i) { return spin(g5) * get(q.elem(i)).dag() * spin(g5); }), 1e-14);
  // Applying the operation twice restores the input, because gamma5 is hermitian and squares to
  // one.
  EXPECT_LT(maxDiff(Tamrik::gamma5Herm(h), [&](int i) { return get(q.elem(i)); }), 1e-14);
}

// Every simple meson key, its sink operator written out independently.
struct MesonKey {
  const char* key;
  int n; // -1: gamma5 at both ends
};
const MesonKey meson_keys[] = {
    {"a0-a0", 0},       {"a0-rho_x_1", 1},  {"a0-rho_y_1", 2},  {"a0-b1_z", 3},      {"a0-rho_z_1", 4},
    {"a0-b1_y", 5},     {"a0-b1_x", 6},     {"a0-pion_2", 7},   {"a0-a0_2", 8},      {"a0-rho_x_2", 9},
    {"a0-rho_y_2", 10}, {"a0-a1_z", 11},    {"a0-rho_z_2", 12}, {"a0-a1_y", 13},     {"a0-a1_x", 14},
    {"a0-pion_1", 15},  {"pion_1-pion_1", -1}, {"pion", -1},
};

// The point x0 and the text in headers[0] must name the same site, and p must match the momentum
// text in the test that uses it, since the expected values come from the members and the library
// reads the text. The sink time 6 lies after the source time 3.
struct SimpleMeson : ::testing::Test {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::LatticePropagator q0, q1;
  Fenn::multi1d<Tamrik::ForwardProp_t> headers;
  const Coord x0{1, 2, 0, 3};
  const std::array<int, 3> p{1, 0, -1};
  const int t_sink = 6;
  void SetUp() override {
    // The lattice has to be set up before the random fields are filled, because their size and
    // site order depend on it.
    lattice();
    ASSERT_TRUE(Tamrik::SimpleMesonSeqSourceEnv::registerAll());
    randomGauge(u, 3);
    randomField(q0, 21);
    randomField(q1, 22);
    headers.resize(1);
    headers[0] = forwardHeader("1 2 0 3");
  }
};

TEST_F(SimpleMeson, SourcesTwoPointAndTieBackValues) {
  for (const MesonKey& k : meson_keys) {
    SCOPED_TRACE(k.key);
    Tamrik::Handle<Source> src = make(k.key, mesonParams(t_sink, "1 0 -1"));
    Fenn::multi1d<Fenn::LatticePropagator> one(1);
    one[0] = q0;
    const Fenn::LatticePropagator s = (*src)(u, headers, one);
    // The sink operator: gamma5 adj(G(n)) gamma5 on the left, or gamma5 on
    // both sides for the pion-to-pion source.
    auto op = [&](const M12& q) {
      return k.n < 0 ? spin(g5) * q * spin(g5) : spin(g5 * G(k.n).dag() * g5) * q;
    };
    // Off the sink slice the source must vanish. On it the phase is conjugated, unlike in the
    // two-point value below: the gamma5 adjoint taken later in the tie-back turns exp(-ia) into
    // exp(+ia), and likewise turns the sink operator back into G(n).
    EXPECT_LT(maxDiff(s, [&](int i) {
                const Coord x = coordOf(i);
                if (x[3] != t_sink) return M12();
                const double a = phaseAngle(x, x0, p, 3);
                return op(get(q0.elem(i))) * C(std::cos(a), -std::sin(a));
              }),
              1e-13);

    Fenn::multi1d<Fenn::LatticePropagator> two(2);
    two[0] = q0;
    two[1] = q1;
    // The chosen insertions include the unit matrix, index 0, and gamma5, index 15.
    for (int ins : {0, 7, 15}) {
      const C got = value(src->twoPtSink(u, headers, two, ins));
      const M4 gs = k.n < 0 ? g5 : G(k.n);
      // For the two pion keys gamma5 is also absorbed into the insertion, which flips the index
      // against 15: 0 becomes 15, 7 becomes 8 and 15 becomes 0. The sign of that matrix product is
      // not part of the expected value.
      const M4 gi = k.n < 0 ? G(ins ^ 15) : G(ins);
      double re = 0, im = 0;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Coord x = coordOf(i);
        if (x[3] != t_sink) continue;
        const double a = phaseAngle(x, x0, p, 3);
        // The second propagator enters as the antiquark line through its gamma5 adjoint, so the
        // trace closes a loop from source to sink and back.
        const M12 A = spin(g5) * get(q1.elem(i)).dag() * spin(g5);
        const C v = (A * spin(gs) * get(q0.elem(i)) * spin(gi)).trace() * C(std::cos(a), std::sin(a));
        // Real and imaginary parts are gathered separately because the sum over nodes takes a
        // double. Sites off the sink slice were skipped above, so a node without that slice
        // contributes zero.
        re += v.real();
        im += v.imag();
      }
      EXPECT_LT(std::abs(got - C(sum(re), sum(im))), 1e-10) << ins;
    }
  }
}

TEST_F(SimpleMeson, EqualKeysGiveEqualSources) {
  Fenn::multi1d<Fenn::LatticePropagator> one(1);
  one[0] = q0;
  const Fenn::LatticePropagator a = (*make("pion", mesonParams(t_sink, "1 0 -1")))(u, headers, one);
  const Fenn::LatticePropagator b = (*make("pion_1-pion_1", mesonParams(t_sink, "1 0 -1")))(u, headers, one);
  // The tolerance is zero: both keys must lead to the same arithmetic, not just to values that
  // agree closely.
  EXPECT_EQ(maxDiff(a, [&](int i) { return get(b.elem(i)); }), 0.0);
}

TEST_F(SimpleMeson, TieBackIsTheTraceAtTheSourcePoint) {
  Tamrik::Handle<Source> src = make("a0-rho_x_1", mesonParams(t_sink, "0 0 0"));
  Tamrik::SequentialProp_t seq;
  seq.forward_props = headers;
  for (int ins : {0, 3, 15}) {
    const C got = value(src->tieBack(u, seq, q1, ins));
    // One node holds the source point and the others keep zero here, so the sum over nodes below
    // hands the single trace to all of them.
    C want = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      if (coordOf(i) == x0) want = (spin(g5) * get(q1.elem(i)).dag() * spin(g5) * spin(G(ins))).trace();
    EXPECT_LT(std::abs(got - C(sum(want.real()), sum(want.imag()))), 1e-12) << ins;
  }
  // This source was never called with headers of its own, so the four coordinates must have been
  // stored by tieBack from the forward headers inside seq.
  EXPECT_EQ(src->getTSrce().size(), 4);
}

TEST_F(SimpleMeson, FactoryKeysAndRegistration) {
  // SetUp has already registered the keys, so this is a repeated call, and it must still report
  // success.
  EXPECT_TRUE(Tamrik::SimpleMesonSeqSourceEnv::registerAll());
  for (const MesonKey& k : meson_keys) EXPECT_NO_THROW(make(k.key, mesonParams(0, "0 0 0")));
  try {
    make("no-such-meson", mesonParams(0, "0 0 0"));
    ADD_FAILURE() << "no exception";
  } catch (const std::string& e) {
    // The exception is a plain std::string, and its whole text is compared, including the closing
    // newline.
    EXPECT_EQ(e, "Factory error: unknown identifier: id = no-such-meson\n");
  }
  // A key already present keeps its first creator.
  auto* creator = +[](Fenn::XMLReader&, const std::string&) -> Source* { return nullptr; };
  EXPECT_FALSE(Tamrik::TheHadronSeqSourceFactory::Instance().registerObject("pion", creator));
  // The rejected creator returns null, so a non-null source proves that the first creator is still
  // in place.
  EXPECT_NE(make("pion", mesonParams(0, "0 0 0")).operator->(), nullptr);
}

// The two-point and tie-back values are colour traces: a random gauge
// transformation of the propagators, q(x) -> g(x) q(x) g(x0)^dag, keeps them.
TEST_F(SimpleMeson, GaugeInvariantValues) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> ug(4);
  // Links and propagators are transformed with the same seed, 77, so that g(x) is the same field
  // in both. With different seeds the factors would not cancel in the trace.
  physics_test::transformLinks(ug, u, 77);
  Fenn::multi1d<Fenn::LatticePropagator> two(2), twog(2);
  two[0] = q0;
  two[1] = q1;
  gaugeProp(twog[0], q0, 77, x0);
  gaugeProp(twog[1], q1, 77, x0);
  Tamrik::SequentialProp_t seq;
  seq.forward_props = headers;
  for (const char* key : {"pion", "a0-rho_x_1", "a0-a1_y"}) {
    Tamrik::Handle<Source> src = make(key, mesonParams(t_sink, "0 1 1"));
    for (int ins : {0, 5}) {
      const C a = value(src->twoPtSink(u, headers, two, ins));
      const C b = value(src->twoPtSink(ug, headers, twog, ins));
      // The tolerance scales with the value itself, since the size of a sum over random fields is
      // not fixed beforehand.
      EXPECT_LT(std::abs(a - b), 1e-10 * std::abs(a)) << key << " " << ins;
      const C ta = value(src->tieBack(u, seq, q1, ins));
      const C tb = value(src->tieBack(ug, seq, twog[1], ins));
      EXPECT_LT(std::abs(ta - tb), 1e-10 * std::abs(ta)) << key << " " << ins;
    }
  }
}

// A minimal baryon source: the contraction is the forward propagator itself.
class IdentityBaryon : public Tamrik::BaryonSeqSourceBase {
public:
  IdentityBaryon(int t_sink, Fenn::multi1d<int> mom) : t_sink(t_sink), mom(mom) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                     const Fenn::multi1d<Tamrik::ForwardProp_t>& h,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& q) override {
    // The headers are passed along with the propagator. The projection test calls this operator
    // without setTSrce or setBC, so the source point and boundary must come from them.
    return projectBaryon(q[0], h);
  }
  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>&, const Fenn::multi1d<Tamrik::ForwardProp_t>&,
                          const Fenn::multi1d<Fenn::LatticePropagator>&, int) override {
    // A placeholder value that lets the class be instantiated; the tests below do not call it.
    return Fenn::Complex(0.0);
  }
  // The writable reference is the way the base's setTSrce can fill this private member. The
  // non-const getBC serves setBC in the same manner.
  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return mom; }
  int getDecayDir() const override { return 3; }
  Fenn::multi1d<int>& getBC() override { return bc; }
  const Fenn::multi1d<int>& getBC() const override { return bc; }

private:
  int t_sink;
  Fenn::multi1d<int> mom, t_srce, bc;
};

TEST(BaryonSeqSourceBase, TimeOrderFollowsTheTimeBoundary) {
  lattice();
  struct Case {
    const char* bc;
    int t_sink;
    double sign;
  };
  // Source at t = 3.
  const Case cases[] = {{"1 1 1 1", 0, 1}, {"1 1 1 1", 7, 1}, {"1 1 1 -1", 2, -1}, {"1 1 1 -1", 3, 1},
                        {"1 1 1 -1", 5, 1}, {"1 1 1 0", 1, 1},  {"-1 1 1 1", 1, 1}};
  // A minus sign needs both an antiperiodic time boundary and a sink strictly before the source.
  // With the source at 3, sink time 2 gives -1, while 3 and 5 give +1. A time boundary of 0, or a
  // -1 in a spatial direction, leaves the sign at +1 even for sink time 1.
  for (const Case& c : cases) {
    Fenn::multi1d<Tamrik::ForwardProp_t> h(2);
    h[0] = forwardHeader("0 0 0 3", c.bc);
    h[1] = h[0];
    IdentityBaryon b(c.t_sink, ints({0, 0, 0}));
    // timeOrder takes no headers, so the source time and the boundary must be stored first. The
    // two headers are identical, so they agree on both.
    b.setTSrce(h);
    b.setBC(h);
    EXPECT_EQ(value(b.timeOrder()), C(c.sign)) << c.bc << " " << c.t_sink;
  }
}

TEST(BaryonSeqSourceBase, ProjectionOfTheContraction) {
  lattice();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  randomGauge(u, 5);
  Fenn::multi1d<Fenn::LatticePropagator> q(1);
  randomField(q[0], 31);
  Fenn::multi1d<Tamrik::ForwardProp_t> h(1);
  h[0] = forwardHeader("2 1 0 5");
  // Sink time 1 is before source time 5 and the default boundary is antiperiodic, so this case
  // exercises the time-order sign together with the phase.
  IdentityBaryon b(1, ints({0, 2, 1}));
  const Fenn::LatticePropagator s = b(u, h, q);
  const Coord x0{2, 1, 0, 5};
  EXPECT_LT(maxDiff(s, [&](int i) {
              const Coord x = coordOf(i);
              if (x[3] != 1) return M12();
              // Momentum (0, 2, 1) gives the angle two pi times (2(y - 1) + z) / 4. At y = 2 and z
              // = 1 it is three quarters of a turn, with cosine 0 and sine -1, so the expected
              // factor there is +i.
              const double a = phaseAngle(x, x0, {0, 2, 1}, 3);
              // Sink before the source on an antiperiodic time boundary.
              return spin(g5) * get(q[0].elem(i)).dag() * spin(g5) * C(-std::cos(a), -std::sin(a));
            }),
            1e-13);
}

} // namespace
