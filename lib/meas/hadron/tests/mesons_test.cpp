// Meson two-point functions against constructions written here: random
// propagators contracted site by site with the Dirac matrices written out by
// hand, the free Wilson propagator obtained by Fourier transform of its
// momentum-space inverse, and the layout and symmetries of the XML output.

#include "hadron_oracle.h"

#include "meas/hadron/mesons2_w.h"

#include "fenn/gamma.h"

using namespace hadron_test;
using physics_test::maxOverNodes;
using Tamrik::SftMom;

namespace {

TEST(Mesons, SixteenGammasAgainstHandWrittenMatrices) {
  lattice();
  Fenn::LatticePropagator q1, q2;
  randomField(q1, 11);
  randomField(q2, 12);
  SftMom phases(1, false, 3);
  const auto h = Tamrik::mesonCorrelators(q1, q2, phases);
  ASSERT_EQ(h.size3(), 16);
  ASSERT_EQ(h.size2(), 7);
  ASSERT_EQ(h.size1(), 8);
  const M12 g5 = spin(G(15));
  for (int n = 0; n < 16; ++n) {
    const M12 g = spin(G(n));
    const auto want = project(phases, [&](int i) {
      const M12 a = g5 * get(q2.elem(i)) * g5;
      return (a.dag() * g * get(q1.elem(i)) * g).trace();
    });
    // The Part's own steps through the library's algebra, one sum per row.
    const Fenn::LatticeComplex c =
        localInnerProduct(Fenn::Gamma(15) * q2 * Fenn::Gamma(15), Fenn::Gamma(n) * q1 * Fenn::Gamma(n));
    const auto steps = phases.sft(c);
    for (int k = 0; k < 7; ++k) {
      EXPECT_LT(relDiff(row(h, n, k), want[k]), 1e-12) << "gamma " << n << " momentum " << k;
      std::vector<C> s;
      for (int t = 0; t < 8; ++t) s.push_back(value(steps(k, t)));
      EXPECT_LT(relDiff(row(h, n, k), s), 1e-13) << "gamma " << n;
    }
  }
}

// Two equal quarks: every site correlator is real, so the correlator at -p
// is the conjugate of the one at p. Also the count and order of the output
// elements and the rotation to the source time.
TEST(Mesons, XmlOutputOfEqualQuarks) {
  lattice();
  Fenn::LatticePropagator q;
  randomField(q, 21);
  SftMom phases(3, false, 3);
  const int t0 = 2;
  const auto h = Tamrik::mesonCorrelators(q, q, phases);
  Output out;
  Tamrik::mesons2(q, q, phases, t0, out.xml, "Wilson_Mesons");
  Fenn::XMLReader& xml = out.reader();
  ASSERT_EQ(xml.count("/out/Wilson_Mesons/elem"), 16);
  for (int n = 0; n < 16; ++n) {
    const std::string g = "/out/Wilson_Mesons/elem[" + std::to_string(n + 1) + "]";
    int gv = -1;
    Fenn::read(xml, g + "/gamma_value", gv);
    EXPECT_EQ(gv, n);
    ASSERT_EQ(xml.count(g + "/momenta/elem"), 27);
    std::vector<std::vector<C>> m(27);
    for (int k = 0; k < 27; ++k) {
      const std::string e = g + "/momenta/elem[" + std::to_string(k + 1) + "]";
      int num = -1;
      Fenn::multi1d<int> mom;
      Fenn::read(xml, e + "/sink_mom_num", num);
      Fenn::read(xml, e + "/sink_mom", mom);
      EXPECT_EQ(num, k);
      EXPECT_EQ(mom.size(), 3);
      for (int j = 0; j < 3 && j < mom.size(); ++j) EXPECT_EQ(mom[j], phases.momentum(k)[j]);
      m[k] = readComplexList(xml, e + "/mesprop");
      ASSERT_EQ(m[k].size(), 8u);
      std::vector<C> rotated;
      for (int j = 0; j < 8; ++j) rotated.push_back(value(h(n, k, (t0 + j) % 8)));
      EXPECT_LT(relDiff(m[k], rotated), 1e-13);
    }
    for (int k = 0; k < 27; ++k) {
      Fenn::multi1d<int> minus = phases.momentum(k);
      for (int j = 0; j < 3; ++j) minus[j] = -minus[j];
      const int km = phases.momToNum(minus);
      ASSERT_GE(km, 0);
      std::vector<C> conj;
      for (const C& z : m[k]) conj.push_back(std::conj(z));
      EXPECT_LT(relDiff(m[km], conj), 1e-12) << "gamma " << n << " momentum " << k;
    }
  }
}

TEST(Mesons, FreeFieldPionIsThreeTimesTheSquaredPropagator) {
  lattice();
  const std::vector<M4> s = freePropagator();
  const Coord x0{1, 2, 3, 5};
  Fenn::LatticePropagator q;
  // The propagator from x0: S(x - x0), with a minus sign where x - x0 wraps
  // around the time end (antiperiodic time).
  fillProp(q, [&](const Coord& x) {
    int d[4];
    for (int mu = 0; mu < 4; ++mu) d[mu] = (x[mu] - x0[mu] + (mu < 3 ? 4 : 8)) % (mu < 3 ? 4 : 8);
    const double sign = x[3] < x0[3] ? -1.0 : 1.0;
    return kron(s[d[0] + 4 * (d[1] + 4 * (d[2] + 4 * d[3]))] * C(sign), Mat3::unit());
  });
  SftMom phases(0, true, 3);
  Output out;
  Tamrik::mesons2(q, q, phases, x0[3], out.xml, "Point_Point_Wilson_Mesons");
  const std::vector<C> pion = readComplexList(out.reader(), "/out/Point_Point_Wilson_Mesons/elem[16]/momenta/elem/mesprop");
  ASSERT_EQ(pion.size(), 8u);

  std::vector<C> want(8);
  for (int x = 0; x < 512; ++x)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) want[x / 64] += 3.0 * std::norm(s[x].e[a][b]);
  EXPECT_LT(relDiff(pion, want), 1e-9);
  for (const C& z : pion) EXPECT_LT(std::abs(z.imag()), 1e-12 * std::abs(z));

  // The propagator's own time-slice norm, moved by the source time.
  const auto norm = phases.sft(Fenn::LatticeReal(localNorm2(q)));
  std::vector<C> rotated;
  for (int j = 0; j < 8; ++j) rotated.push_back(value(norm(0, (x0[3] + j) % 8)));
  EXPECT_LT(relDiff(pion, rotated), 1e-12);
}

} // namespace
