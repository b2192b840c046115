// The stochastic operator records in memory: the flattening's length,
// header pairs and value order for a meson and a baryon record (every
// value encodes its own indices, so a misplaced one shows), and the XML
// headers with and without their own element.

#include "meas/inline/hadron/stoch_operator_w.h"

#include "fenn/xml.h"
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <complex>
#include <sstream>

namespace {

using C = std::complex<double>;

// Strips the three nested levels of the library's scalar complex down to plain doubles, so the
// tests can compare with std::complex exactly.
C value(const Fenn::Complex& z) {
  const auto& c = z.elem().elem().elem();
  return C(c.re, c.im);
}

// Test values are small integers, which floating point holds exactly; this is why the checks below
// can use equality without a tolerance.
Fenn::Complex code(double re, double im) { return Fenn::cmplx(Fenn::Real(re), Fenn::Real(im)); }

Fenn::Seed seed(int w) {
  Fenn::Seed s;
  s = w;
  return s;
}

struct Records : ::testing::Test {
  static void SetUpTestSuite() { physics_test::useLattice({4, 4, 4, 8}); }
};

TEST_F(Records, MesonFlatteningHoldsItsCountsThenTheValuesTimeFastest) {
  Tamrik::MesonOperator_t op;
  op.insertions.resize(16);
  for (int g = 0; g < 16; ++g) {
    op.insertions[g].elements.resize(2, 3);
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 3; ++k) {
        // The real part packs g, j and k into separate decimal digits and the imaginary part is t,
        // so no two entries are equal: g = 7, j = 1, k = 2, t = 5 gives (712, 5).
        auto& v = op.insertions[g].elements(j, k).values;
        v.resize(1, 8);
        for (int t = 0; t < 8; ++t) v(0, t) = code(g * 100 + j * 10 + k, t);
      }
  }
  const Fenn::multi1d<Fenn::Complex> flat = op.serialize();
  // 16 insertions * 2 * 3 dilution pairs * 1 momentum * 8 times = 768 values, plus 3 header
  // entries. A wrong length ends the test here, before the loop below indexes flat.
  ASSERT_EQ(flat.size(), 771);
  EXPECT_EQ(value(flat[0]), C(16, 0));
  EXPECT_EQ(value(flat[1]), C(2, 3));
  EXPECT_EQ(value(flat[2]), C(1, 8));
  // Values start after the three header entries and n advances only in the innermost loop, so
  // (712, 5) is expected at 3 + 8 * (2 + 3 * (1 + 2 * 7)) + 5 = 384.
  int n = 3;
  for (int g = 0; g < 16; ++g)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 3; ++k)
        for (int t = 0; t < 8; ++t, ++n) ASSERT_EQ(value(flat[n]), C(g * 100 + j * 10 + k, t)) << n;
}

TEST_F(Records, BaryonFlatteningPairsTheExtentsAsLaidDown) {
  // Dilution counts 2, 3, 4 of quarks 0, 1, 2; each ordering in its own
  // extents.
  const int counts[3] = {2, 3, 4};
  // Row g names the quark in the left, middle and right place. Row 3, {1, 2, 0}, gives extents 3,
  // 4, 2. Each row's product is 24, so the total length cannot show a mixed-up ordering; the coded
  // values must.
  const int orderings[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};
  Tamrik::BaryonOperator_t op;
  op.insertions.resize(6);
  for (int g = 0; g < 6; ++g) {
    const int na = counts[orderings[g][0]], nb = counts[orderings[g][1]], nc = counts[orderings[g][2]];
    op.insertions[g].indices.resize(na, nb, nc);
    for (int a = 0; a < na; ++a)
      for (int b = 0; b < nb; ++b)
        for (int c = 0; c < nc; ++c) {
          auto& comps = op.insertions[g].indices(a, b, c).components;
          comps.resize(2);
          for (int m = 0; m < 2; ++m) {
            comps[m].resize(1, 8);
            for (int t = 0; t < 8; ++t) comps[m](0, t) = code(g * 10000 + a * 1000 + b * 100 + c * 10 + m, t);
          }
        }
  }
  const Fenn::multi1d<Fenn::Complex> flat = op.serialize();
  // 6 orderings * 24 index triples * 2 components * 1 momentum * 8 times = 2304 values, plus 4
  // header entries.
  ASSERT_EQ(flat.size(), 2308);
  EXPECT_EQ(value(flat[0]), C(6, 0));
  // The extents are those of ordering 0, (2, 3, 4): middle and right share this entry, while the
  // left one falls in the next, beside the component count.
  EXPECT_EQ(value(flat[1]), C(3, 4));
  EXPECT_EQ(value(flat[2]), C(2, 2));
  EXPECT_EQ(value(flat[3]), C(1, 8));
  int n = 4;
  for (int g = 0; g < 6; ++g) {
    // The extents must be taken anew for each g, as in the filling loop; with fixed ones n would
    // drift from the second ordering on.
    const int na = counts[orderings[g][0]], nb = counts[orderings[g][1]], nc = counts[orderings[g][2]];
    for (int a = 0; a < na; ++a)
      for (int b = 0; b < nb; ++b)
        for (int c = 0; c < nc; ++c)
          for (int m = 0; m < 2; ++m)
            for (int t = 0; t < 8; ++t, ++n)
              ASSERT_EQ(value(flat[n]), C(g * 10000 + a * 1000 + b * 100 + c * 10 + m, t)) << n;
  }
}

std::string text(Fenn::XMLBufferWriter& w) { return w.str(); }

TEST_F(Records, HeadersWithAndWithoutTheirOwnElement) {
  Tamrik::MesonOperator_t m;
  m.mom2_max = 2;
  m.j_decay = 3;
  m.seed_l = seed(5);
  m.seed_r = seed(6);
  // The smearings are XML fragments held as strings. Reading SourceType by path further down shows
  // they are written as elements, not as escaped text.
  m.smearing_l = m.smearing_r = "<Source><SourceType>POINT_SOURCE</SourceType></Source>";
  Tamrik::BaryonOperator_t b;
  b.mom2_max = 1;
  b.j_decay = 2;
  b.seed_l = seed(7);
  b.seed_m = seed(8);
  b.seed_r = seed(9);
  b.perms.resize(2);
  b.perms[0].resize(3);
  b.perms[1].resize(3);
  for (int i = 0; i < 3; ++i) {
    b.perms[0][i] = i;
    // The second permutation is reversed, 2 1 0, so it differs from the identity in the first.
    b.perms[1][i] = 2 - i;
  }
  // With "." the members go straight into the element already open; with "Op" they get an element
  // of their own, hence the two path prefixes.
  for (const std::string path : {".", "Op"}) {
    SCOPED_TRACE(path);
    Fenn::XMLBufferWriter w;
    push(w, "root");
    push(w, "m");
    Tamrik::write(w, path, m);
    pop(w);
    push(w, "b");
    Tamrik::write(w, path, b);
    pop(w);
    pop(w);
    std::istringstream is(text(w));
    Fenn::XMLReader r(is);
    const std::string pm = path == "." ? "/root/m/" : "/root/m/Op/";
    const std::string pb = path == "." ? "/root/b/" : "/root/b/Op/";
    int v = 0;
    Fenn::read(r, pm + "version", v);
    EXPECT_EQ(v, 1);
    Fenn::read(r, pm + "mom2_max", v);
    EXPECT_EQ(v, 2);
    Fenn::read(r, pm + "seed_r/Seed/elem[1]", v);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(r.count(pm + "seed_r/Seed/elem"), 4);
    std::string s;
    Fenn::read(r, pm + "smearing_l/Source/SourceType", s);
    EXPECT_EQ(s, "POINT_SOURCE");
    Fenn::read(r, pb + "version", v);
    EXPECT_EQ(v, 1);
    Fenn::read(r, pb + "j_decay", v);
    EXPECT_EQ(v, 2);
    Fenn::read(r, pb + "seed_m/Seed/elem[1]", v);
    EXPECT_EQ(v, 8);
    // XPath counts from 1, so elem[2] is perms[1].
    Fenn::read(r, pb + "perms/elem[2]", s);
    EXPECT_EQ(s, "2 1 0");
    // Version, mom2_max, j_decay, two seeds and two smearings make seven children, so an extra or
    // lost member shows.
    EXPECT_EQ(r.count(path == "." ? "/root/m/*" : "/root/m/Op/*"), 7);
  }
}

TEST_F(Records, SeedsAreAlikeOnlyInEveryWord) {
  // 5 and 4101 agree in their low twelve bits, so a comparison of those alone would wrongly find a
  // and c alike.
  Fenn::Seed a = seed(5), b = seed(5), c = seed(5 + 4096);
  EXPECT_TRUE(Tamrik::sameSeed(a, b));
  EXPECT_FALSE(Tamrik::sameSeed(a, c));
}

} // namespace
