// Current correlators against the written-out currents evaluated here, site
// by site, with the neighbours' propagators and links generated from their
// global coordinates (no shift of the library involved), for two decay
// directions; and the layout of the XML output.

#include "hadron_oracle.h"

#include "meas/hadron/curcor2_w.h"

using namespace hadron_test;
using physics_test::step;
using Tamrik::SftMom;

namespace {

// The oracle regenerates link and propagator values from these seeds, so the fixture must be built
// from the same three, links first, as RandomFields f(su, s1, s2).
constexpr std::uint64_t s1 = 41, s2 = 42, su = 43;

// Real part of tr(a^dag b). It is symmetric in a and b, so either propagator may stand on the
// daggered side.
double reTr(const M12& a, const M12& b) { return (a.dag() * b).trace().real(); }

// Rows [3 no_vec_cur + 2][L]: the vector rows, then Ax[0], Ax[1], moved to t0.
std::vector<std::vector<double>> oracle(int jd, int no_vec_cur, int t0) {
  const int L = Fenn::Layout::lattSize()[jd];
  const int rows = 3 * no_vec_cur + 2;
  std::vector<double> buf(static_cast<std::size_t>(rows) * L, 0.0);
  const M12 g5 = spin(G(15));
  // The dagger in reTr turns this into g5 S2^dag g5, the propagator running the other way.
  auto Aat = [&](const Coord& x) { return g5 * randomPropAt(s2, x) * g5; };
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    const int t = x[jd];
    const M12 q1 = randomPropAt(s1, x), A = Aat(x);
    auto add = [&](int r, double v) { buf[static_cast<std::size_t>(r) * L + t] += v; };
    // k numbers the directions other than jd in rising order: for jd = 0, mu = 1, 2, 3 give k = 0,
    // 1, 2.
    int k = 0;
    for (int mu = 0; mu < 4; ++mu) {
      if (mu == jd) continue;
      const M12 g = spin(G(1 << mu)), U = colour(linkAt(su, x, mu)), one = spin(M4::unit());
      const M12 q1f = randomPropAt(s1, step(x, mu, +1)), Af = Aat(step(x, mu, +1));
      // Multiplied out, P is Q plus the two terms with the unit matrix in place of the leading g,
      // so rows k and 3 + k share the gamma part.
      const double P = -reTr(A, (one - g) * U * q1f * g) + reTr((one + g) * U * Af * g, q1);
      const double Q = reTr(A, g * U * q1f * g) + reTr(g * U * Af * g, q1);
      add(k, 0.5 * Q);
      add(3 + k, 0.5 * P);
      // With no_vec_cur = 2 there are 8 rows and the axial ones start at 6; unguarded, k = 0 and 1
      // would add into them and k = 2 would write past the buffer.
      if (no_vec_cur > 2) add(6 + k, -reTr(A, spin(G((1 << mu) ^ (1 << jd))) * q1 * g));
      if (no_vec_cur > 3) add(9 + k, reTr(A, g * q1 * g));
      ++k;
    }
    // The exclusive or clears the bit of jd: jd = 3 gives Gamma 7, jd = 0 gives 14.
    const M12 a = spin(G(15 ^ (1 << jd))), U = colour(linkAt(su, x, jd));
    const M12 q1f = randomPropAt(s1, step(x, jd, +1)), Af = Aat(step(x, jd, +1));
    add(3 * no_vec_cur, -0.5 * (reTr(A, a * U * q1f * g5) - reTr(a * U * Af * g5, q1)));
    add(3 * no_vec_cur + 1, -reTr(A, a * q1 * g5));
  }
  // Each node has added just its own sites, at their global t, so the rows are complete only after
  // this sum.
  EXPECT_EQ(Sorv_sum_double_array(buf.data(), buf.size()), SORV_SUCCESS);
  std::vector<std::vector<double>> r(rows, std::vector<double>(L));
  // Column j becomes the distance from t0, wrapping round: with L = 8 and t0 = 3, j = 6 reads
  // slice 1.
  for (int row = 0; row < rows; ++row)
    for (int j = 0; j < L; ++j) r[row][j] = buf[static_cast<std::size_t>(row) * L + (t0 + j) % L];
  return r;
}

// The largest deviation in the block over its largest expected value, so tiny entries are not held
// to their own size. Row 0 of m is compared with row first of want. If want were all zero the
// result would be NaN, which fails the EXPECT_LT.
double worst(const Fenn::multi2d<double>& m, const std::vector<std::vector<double>>& want, int first) {
  double d = 0, s = 0;
  for (int r = 0; r < m.size2(); ++r)
    for (int j = 0; j < m.size1(); ++j) {
      d = std::max(d, std::abs(m(r, j) - want[first + r][j]));
      s = std::max(s, std::abs(want[first + r][j]));
    }
  return d / s;
}

TEST(Currents, AgainstWrittenOutCurrents) {
  const RandomFields f(su, s1, s2);
  struct Case {
    int jd, no_vec_cur, t0;
  };
  for (const Case& c : {Case{3, 4, 3}, Case{3, 2, 0}, Case{0, 3, 1}, Case{2, 4, 2}}) {
    SftMom phases(0, true, c.jd);
    const auto r = Tamrik::currentCorrelators(f.u, f.s1, f.s2, phases, c.t0, c.no_vec_cur);
    const auto want = oracle(c.jd, c.no_vec_cur, c.t0);
    // worst takes its loop bounds from the library's result, so a wrong row count must stop the
    // test before want is indexed.
    ASSERT_EQ(r.vector.size2(), 3 * c.no_vec_cur);
    ASSERT_EQ(r.axial.size2(), 2);
    EXPECT_LT(worst(r.vector, want, 0), 1e-12) << "jd " << c.jd;
    EXPECT_LT(worst(r.axial, want, 3 * c.no_vec_cur), 1e-12) << "jd " << c.jd;
  }
}

TEST(Currents, XmlRows) {
  const RandomFields f(su, s1, s2);
  SftMom phases(2, false, 3);
  for (int n : {2, 3, 4}) {
    const auto r = Tamrik::currentCorrelators(f.u, f.s1, f.s2, phases, 5, n);
    Output out;
    Tamrik::curcor2(f.u, f.s1, f.s2, phases, 5, n, out.xml, "Currents");
    Fenn::XMLReader& xml = out.reader();
    int num = 0;
    Fenn::read(xml, "/out/Currents/num_vec_cur", num);
    EXPECT_EQ(num, n);
    ASSERT_EQ(xml.count("/out/Currents/Vector_currents/elem"), 3 * n);
    ASSERT_EQ(xml.count("/out/Currents/Axial_currents/elem"), 2);
    for (int k = 0; k < 3 * n + 2; ++k) {
      const bool vec = k < 3 * n;
      // The axial elements count from 0 again: for n = 2, k = 6 and 7 are axial elements 0 and 1.
      const int kk = vec ? k : k - 3 * n;
      // XPath positions start at 1 while current_value starts at 0, hence kk + 1 here and kk in
      // the check below.
      const std::string e = std::string(vec ? "/out/Currents/Vector_currents/elem[" : "/out/Currents/Axial_currents/elem[") +
                            std::to_string(kk + 1) + "]";
      int cv = -1;
      Fenn::read(xml, e + "/current_value", cv);
      EXPECT_EQ(cv, kk);
      Fenn::multi1d<double> v;
      Fenn::read(xml, e + (vec ? "/vector_current" : "/axial_current"), v);
      ASSERT_EQ(v.size(), 8);
      for (int j = 0; j < 8; ++j) {
        const double w = vec ? r.vector(kk, j) : r.axial(kk, j);
        // Absolute below magnitude 1 and relative above it, which leaves room for rounding in the
        // printed digits.
        EXPECT_NEAR(v[j], w, 1e-13 * std::max(1.0, std::abs(w)));
      }
    }
  }
}

} // namespace
