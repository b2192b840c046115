// The static quark propagator and the static-light kernels against
// constructions written here: the ordered product of time links along the
// source's spatial point, and every correlator evaluated site by site from
// it, on a unit and on a random gauge field.

#include "hadron_oracle.h"

#include "meas/hadron/barQll_w.h"
#include "meas/hadron/mesQlPOT_w.h"
#include "meas/hadron/mesQl_w.h"

using namespace hadron_test;
using Tamrik::SftMom;

namespace {

// Checks static propagators, static-light correlators and potentials by rebuilding each from links
// and light propagators at single sites. The seeds tie both sides together: the library gets whole
// fields filled from them, while the expected values regenerate a link or propagator at any
// coordinate from the same seed. staticAt supplies the heavy line, a site function combines it
// with light propagators, and firstMomentum turns that function into a list ordered by time from
// the source. The library's lists are read back from its XML output and compared with these.
constexpr std::uint64_t su = 51, s1 = 52, s2 = 53;

Fenn::multi1d<int> m1(const Coord& c) {
  Fenn::multi1d<int> r(4);
  for (int j = 0; j < 4; ++j) r[j] = c[j];
  return r;
}

Fenn::multi1d<Fenn::LatticeColorMatrix> unitGauge() {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) physics_test::put(u[mu].elem(i), Mat3::unit());
  return u;
}

// The static propagator from x0 at x: 1 at the source; the ordered time
// links along x0's spatial point up to slice t - 1, adjoint, for
// t0 < t < length; 0 elsewhere.
Mat3 staticAt(const std::function<Mat3(const Coord&)>& link3, const Coord& x0, const Coord& x, int length) {
  // This has to come before the range test: with the source on slice 7 and length 6 the source
  // site still holds the unit matrix, while the next line would give zero.
  if (x == x0) return Mat3::unit();
  if (x[0] != x0[0] || x[1] != x0[1] || x[2] != x0[2] || x[3] < x0[3] || x[3] >= length) return Mat3();
  Mat3 p = Mat3::unit();
  // Later links multiply from the right and the adjoint reverses them. For a source on slice 2 and
  // x on slice 4, p is U(2)U(3) and the result is U(3)^dag U(2)^dag.
  for (int t = x0[3]; t < x[3]; ++t) p = p * link3({x0[0], x0[1], x0[2], t});
  return p.dag();
}

std::function<Mat3(const Coord&)> randomLinks() {
  // The seed must be the one given to randomGauge, and direction 3 is time. Working from the
  // coordinate lets a line of links be built even when its sites belong to other nodes.
  return [](const Coord& x) { return linkAt(su, x, 3); };
}
std::function<Mat3(const Coord&)> unitLinks() {
  return [](const Coord&) { return Mat3::unit(); };
}

// The first momentum of phases, moved to t0, of a site function.
std::vector<C> firstMomentum(const SftMom& phases, const std::function<C(int)>& f, int t0) {
  const auto h = project(phases, f);
  std::vector<C> r(8);
  // Entry j is the separation from the source, so slices wrap: with t0 = 3, j = 5 reads slice 0.
  // Static correlators vanish there because staticAt is zero before the source.
  for (int j = 0; j < 8; ++j) r[j] = h[0][(t0 + j) % 8];
  return r;
}

const M4 pplus = (M4::unit() + G(8)) * C(0.5);

TEST(Static, HeavyQuarkPropIsTheOrderedProductOfTimeLinks) {
  lattice();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  randomGauge(u, su);
  const Fenn::multi1d<Fenn::LatticeColorMatrix> one = unitGauge();
  // The last source sits on the final slice, so no site lies ahead of it, and for length 6 it lies
  // beyond the cut.
  for (const Coord& x0 : {Coord{1, 2, 3, 2}, Coord{0, 0, 0, 0}, Coord{3, 1, 2, 7}}) {
    for (int length : {8, 6}) {
      Fenn::LatticeColorMatrix q, qu;
      Tamrik::HeavyQuarkProp(q, u, m1(x0), length);
      Tamrik::HeavyQuarkProp(qu, one, m1(x0), length);
      double worst = 0;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Coord x = coordOf(i);
        const Mat3 want = staticAt(randomLinks(), x0, x, length);
        const Mat3 unit = staticAt(unitLinks(), x0, x, length);
        const Mat3 got = physics_test::get(q.elem(i)), gotu = physics_test::get(qu.elem(i));
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) {
            worst = std::max(worst, std::abs(got.e[a][b] - want.e[a][b]));
            // Products of unit matrices involve no rounding, so this comparison is exact, while
            // the random field needs a tolerance.
            EXPECT_EQ(gotu.e[a][b], unit.e[a][b]);
          }
      }
      EXPECT_LT(physics_test::maxOverNodes(worst), 1e-13);
    }
  }
}

TEST(Static, HeavyLightOnAUnitField) {
  lattice();
  const auto u = unitGauge();
  Fenn::LatticePropagator S;
  randomField(S, s1);
  SftMom phases(0, true, 3);
  for (const Coord& x0 : {Coord{1, 2, 3, 3}, Coord{2, 0, 1, 7}}) {
    Output out;
    Tamrik::Qlbar(u, S, m1(x0), phases, out.xml, "Wilson_Qlbar");
    const auto got = readComplexList(out.reader(), "/out/Wilson_Qlbar/HeavyLight");
    // On unit links the static line is one at the source's spatial point and zero at other points,
    // so the sum over space leaves one site per slice and no links appear.
    ASSERT_EQ(got.size(), 8u);
    // tr[P S^dag(x0, t0 + j)] until the lattice ends, then exactly zero.
    std::vector<double> buf(16, 0.0);
    // Real and imaginary parts alternate, so separation 2 fills entries 4 and 5. A node fills only
    // the slices whose site it holds, and the sum over nodes below completes the list.
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      if (x[0] == x0[0] && x[1] == x0[1] && x[2] == x0[2] && x[3] >= x0[3]) {
        const C v = (spin(pplus) * get(S.elem(i)).dag()).trace();
        buf[2 * (x[3] - x0[3])] = v.real();
        buf[2 * (x[3] - x0[3]) + 1] = v.imag();
      }
    }
    EXPECT_EQ(Sorv_sum_double_array(buf.data(), buf.size()), SORV_SUCCESS);
    for (int j = 0; j < 8; ++j) {
      // For the source on slice 7 only j = 0 carries a value, and separations 1 to 7 must be
      // exactly zero rather than wrap round.
      if (x0[3] + j < 8) {
        EXPECT_LT(std::abs(got[j] - C(buf[2 * j], buf[2 * j + 1])), 1e-13) << j;
      } else {
        EXPECT_EQ(got[j], C(0)) << j;
      }
    }
  }
}

// Random links, several momenta: only the first momentum is written.
TEST(Static, HeavyLightAndBaryonsOnARandomField) {
  const RandomFields fields(su, s1, s2);
  const auto& u = fields.u;
  const auto& S1 = fields.s1;
  const auto& S2 = fields.s2;
  SftMom phases(1, false, 3);
  const Coord x0{2, 1, 3, 2};
  auto Q = [&](int i) { return staticAt(randomLinks(), x0, coordOf(i), 8); };

  Output out;
  Tamrik::Qlbar(u, S1, m1(x0), phases, out.xml, "Qlbar");
  Tamrik::Qll(u, S1, S2, m1(x0), phases, out.xml, "Qll");
  // The overload with one propagator must match, number for number, the general one given S1
  // twice; the loop below compares the two for each channel.
  Tamrik::Qll(u, S1, m1(x0), phases, out.xml, "QllOne");
  Tamrik::Qll(u, S1, S1, m1(x0), phases, out.xml, "QllTwice");
  Fenn::XMLReader& xml = out.reader();

  const auto hl = firstMomentum(phases, [&](int i) { return (kron(pplus, Q(i)) * get(S1.elem(i)).dag()).trace(); }, x0[3]);
  EXPECT_LT(relDiff(readComplexList(xml, "/out/Qlbar/HeavyLight"), hl), 1e-12);

  const std::pair<int, const char*> channels[] = {{5, "LambdaQ"}, {11, "SigmaQx"}, {8, "SigmaQy"}, {14, "SigmaQz"}};
  for (const auto& [g, tag] : channels) {
    // The spin trace of the diquark leaves a colour matrix, which the static line closes into a
    // colour trace. The channels differ only in the matrix placed in the diquark.
    const auto want = firstMomentum(
        phases, [&](int i) { return trace3(Q(i) * traceSpin(diquark(get(S1.elem(i)), get(S2.elem(i)), G(g)))); }, x0[3]);
    const auto got = readComplexList(xml, std::string("/out/Qll/") + tag);
    EXPECT_LT(relDiff(got, want), 1e-12) << tag;
    for (int j = 8 - x0[3]; j < 8; ++j) EXPECT_EQ(got[j], C(0)) << tag << " " << j;
    EXPECT_EQ(readComplexList(xml, std::string("/out/QllOne/") + tag),
              readComplexList(xml, std::string("/out/QllTwice/") + tag));
  }
}

TEST(Static, SpinTranspose) {
  lattice();
  Fenn::LatticePropagator a, b, c;
  randomField(a, s1);
  SpinTranspose(a, b);
  SpinTranspose(b, c);
  // Transposing only moves numbers, so two passes must restore identical bits. That alone would
  // also hold for a function that changes nothing, hence the comparison with spinTranspose below.
  EXPECT_TRUE(physics_test::allNodes(fill_test::sameBits(a, c)));
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M12 d = spinTranspose(get(a.elem(i))) - get(b.elem(i));
    for (auto& r : d.e)
      for (auto& z : r) worst = std::max(worst, std::abs(z));
  }
  EXPECT_EQ(worst, 0.0);
}

// The sixteen potential correlators, each evaluated here, with the second
// source ahead in x and behind in z, farther than half the lattice in x.
TEST(Static, PotentialsAgainstSiteBySiteTerms) {
  const RandomFields fields(su, s1, s2);
  const auto& u = fields.u;
  const auto& S1 = fields.s1;
  const auto& S2 = fields.s2;
  SftMom phases(0, true, 3);
  for (const auto& [x1, x2] : {std::pair{Coord{0, 1, 2, 3}, Coord{3, 1, 0, 3}}, std::pair{Coord{1, 1, 1, 0}, Coord{1, 1, 1, 0}}}) {
    const int d[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
    auto moved = [&](const Coord& x) {
      Coord y = x;
      // The remainder keeps the sign of a negative operand, so 4 is added before the second one: 1
      // - 2 gives -1, then 3. Time is left alone, as both sources share a slice.
      for (int mu = 0; mu < 3; ++mu) y[mu] = ((x[mu] + d[mu]) % 4 + 4) % 4;
      return y;
    };
    const M4 one = M4::unit();
    const M4 pol = (G(3) + G(11)) * I;
    // The two add up to 1 + G(8), so half the sum of a U and a D list equals the trace with pplus;
    // Meson1 and Meson2 below use this.
    const M4 up = ((one + G(8)) - pol) * C(0.5), down = ((one + G(8)) + pol) * C(0.5);
    const M4 F = (one + G(8)) * C(0.5) * G(5), Ft = F.transpose();
    // Factors for one site x: s1d, s2d, q1 and q2 are taken at x, while W1 and W2 are taken at the
    // shifted site y and already include the static line from x2.
    struct Site {
      M12 s1d, s2d, W1, W2;
      Mat3 q1, q2;
    };
    auto at = [&](int i) {
      const Coord x = coordOf(i), y = moved(x);
      const Mat3 q2y = staticAt(randomLinks(), x2, y, 8);
      // The shifted site may belong to another node, so its light propagators are regenerated from
      // their seeds instead of read from S1 and S2.
      return Site{get(S1.elem(i)).dag(),  get(S2.elem(i)).dag(), randomPropAt(s1, y).dag() * colour(q2y),
                  randomPropAt(s2, y).dag() * colour(q2y), staticAt(randomLinks(), x1, x, 8),
                  staticAt(randomLinks(), x2, x, 8)};
    };
    const int t0 = x1[3];
    auto term = [&](const std::function<C(const Site&)>& f) {
      return firstMomentum(phases, [&](int i) { return f(at(i)); }, t0);
    };
    const auto c1U = term([&](const Site& s) { return (kron(up, s.q1) * s.s1d).trace(); });
    const auto c1D = term([&](const Site& s) { return (kron(down, s.q1) * s.s1d).trace(); });
    const auto c2U = term([&](const Site& s) { return (kron(up, s.q2) * s.s2d).trace(); });
    const auto c2D = term([&](const Site& s) { return (kron(down, s.q2) * s.s2d).trace(); });
    // Direct term: each static-light pair closes its own trace, and the two are multiplied at the
    // same x before the sum over space.
    auto a1 = [&](const M4& P) {
      return term([&](const Site& s) { return (kron(P, s.q1) * s.s1d).trace() * (spin(P) * s.W2).trace(); });
    };
    // Exchange term: a single trace runs through both static lines and both light propagators,
    // which brings the minus sign.
    auto a2 = [&](const M4& P) {
      return term([&](const Site& s) { return -(colour(s.q1) * s.W1 * spin(P) * s.s2d * spin(P)).trace(); });
    };
    const auto a1u = a1(up), a1d = a1(down), a2u = a2(up), a2d = a2(down);
    const auto a1s0 = term([&](const Site& s) {
      return (traceColour(s.s1d * colour(s.q1)) * F * traceColour(spinTranspose(s.W2)) * Ft).trace();
    });
    const auto a2s0 = term([&](const Site& s) {
      return -(s.W1 * spin(F) * spinTranspose(s.s2d) * colour(s.q1) * spin(F)).trace();
    });
    auto comb = [](const std::vector<C>& a, const std::vector<C>& b, double x, double y) {
      std::vector<C> r(a.size());
      for (std::size_t j = 0; j < a.size(); ++j) r[j] = x * a[j] + y * b[j];
      return r;
    };
    // The S1 sums hold both spin projections, so they enter the I1 and I0 lists with weight 0.5,
    // while the single S0 terms enter with weight 1. I1 adds the exchange term and I0 subtracts
    // it.
    const auto s1sum = comb(a1u, a1d, 1, 1), s2sum = comb(a2u, a2d, 1, 1);

    Output out;
    QlQlPOT(u, S1, S2, m1(x1), m1(x2), phases, out.xml, "Point_Point_Wilson_QlQlPotential");
    Fenn::XMLReader& xml = out.reader();
    const std::pair<const char*, std::vector<C>> lists[] = {
        {"Meson1U", c1U},   {"Meson1D", c1D},   {"Meson2U", c2U},
        {"Meson2D", c2D},   {"Meson1", comb(c1U, c1D, 0.5, 0.5)},
        {"Meson2", comb(c2U, c2D, 0.5, 0.5)},   {"A1S1Sp1", a1u},
        {"A1S1Sm1", a1d},   {"A2S1Sp1", a2u},   {"A2S1Sm1", a2d},
        {"A1S0", a1s0},     {"A2S0", a2s0},     {"I1S1", comb(s1sum, s2sum, 0.5, 0.5)},
        {"I0S1", comb(s1sum, s2sum, 0.5, -0.5)}, {"I1S0", comb(a1s0, a2s0, 1, 1)},
        {"I0S0", comb(a1s0, a2s0, 1, -1)}};
    // The exact count catches a list written in addition to those compared below.
    ASSERT_EQ(xml.count("/out/Point_Point_Wilson_QlQlPotential/*"), 16);
    for (const auto& [tag, want] : lists) {
      const auto got = readComplexList(xml, std::string("/out/Point_Point_Wilson_QlQlPotential/") + tag);
      EXPECT_LT(relDiff(got, want), 1e-12) << tag;
      // With t0 = 3 this covers separations 5 to 7; with t0 = 0 the loop is empty, since all eight
      // slices lie at or after the source.
      for (int j = 8 - t0; j < 8; ++j) EXPECT_EQ(got[j], C(0)) << tag;
    }
  }
}

} // namespace
