// Assignment forms on whole fields and lattice-wide scalars, constructions,
// conversions between word types and the lattice-wide scalar expressions.

#include "fill_fixture.h"

#include <limits>

using namespace Fenn;
using fill_test::sameBits;

namespace {

// SetUpTestSuite runs once before the first test of the suite, so the tests share one 4 by 4 by 4
// by 4 lattice and each must fill the fields it uses.
class FieldAssign : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fill_test::useLattice({4, 4, 4, 4}); }
};

// Four elem() steps reach the bare double: one to the site object, two through its scalar wrappers
// and one through the RScalar.
double realOf(const Real& r) { return r.elem().elem().elem().elem(); }

TEST_F(FieldAssign, WholeFieldForms) {
  LatticeFermion x0;
  fill_test::fill(x0, 1);
  LatticeFermion x = x0;
  EXPECT_TRUE(sameBits(x, x0));
  x = x;
  EXPECT_TRUE(sameBits(x, x0));
  // The same field is source and destination here. Doubling a binary floating-point number is
  // exact, so the sum must match 2.0 * x0 bit for bit, and subtracting x0 must give x0 back
  // exactly.
  x += x;
  LatticeFermion twice = 2.0 * x0;
  EXPECT_TRUE(sameBits(x, twice));
  x -= x0;
  EXPECT_TRUE(sameBits(x, x0));
  x *= 0.5;
  LatticeFermion half = x0 * Real(0.5);
  EXPECT_TRUE(sameBits(x, half));
  x = zero;
  // Comparing bytes against an all-zero buffer is stricter than comparing values: a word of -0.0
  // equals 0.0 but has its sign bit set and would fail.
  const char none[sizeof(FermionSite)] = {};
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    EXPECT_EQ(std::memcmp(&x.elem(i), none, sizeof none), 0);
  }

  // Numbers and scalars fill every site.
  LatticeInteger seven = 7;
  LatticeReal two = 2.0;
  Complex z;
  fill_test::fill(z, 2);
  LatticeComplex zc = z;
  LatticeBoolean yes = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    EXPECT_EQ(seven.elem(i).elem().elem().elem(), 7);
    EXPECT_EQ(two.elem(i).elem().elem().elem(), 2.0);
    EXPECT_TRUE(sameBits(zc.elem(i), z.elem()));
    EXPECT_TRUE(yes.elem(i).elem().elem().elem());
  }
  // x /= a divides each word.
  LatticeReal r;
  fill_test::fill(r, 3);
  LatticeReal q = r;
  q /= Real(3.0);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // The expected value is a true division. Multiplying by a rounded 1/3 can differ in the last
    // bit, and EXPECT_EQ would notice.
    EXPECT_EQ(q.elem(i).elem().elem().elem(), r.elem(i).elem().elem().elem() / 3.0);
  }
  // Arrays of fields zeroed element by element.
  multi1d<LatticeColorMatrix> links(4);
  links = zero;
  // norm2 adds up squares, so a zero result means that no word of the last array element kept a
  // visible value.
  EXPECT_EQ(realOf(norm2(links[3])), 0.0);
}

TEST_F(FieldAssign, PrecisionConversionsRoundEachWord) {
  LatticePropagator p;
  fill_test::fill(p, 4);
  LatticePropagatorF pf = p;
  LatticePropagator back = pf;
  LatticeColorMatrix u;
  fill_test::fill(u, 5);
  LatticeColorMatrixF uf;
  uf = u;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // The pointers start at the first complex number of a site and step through the rest as one
    // contiguous run: 4 * 4 spin times 3 * 3 colour entries make 144.
    const RComplex<double>* d = &p.elem(i).elem(0, 0).elem(0, 0);
    const RComplex<float>* f = &pf.elem(i).elem(0, 0).elem(0, 0);
    const RComplex<double>* b = &back.elem(i).elem(0, 0).elem(0, 0);
    for (int k = 0; k < 144; ++k) {
      EXPECT_EQ(f[k].real(), static_cast<float>(d[k].real()));
      // Only the step down to float rounds. Each float is exactly representable as a double, so
      // the way back must add no further change.
      EXPECT_EQ(b[k].imag(), static_cast<double>(static_cast<float>(d[k].imag())));
    }
    EXPECT_EQ(uf.elem(i).elem().elem(2, 1).imag(), static_cast<float>(u.elem(i).elem().elem(2, 1).imag()));
  }
  // An integer field into a real one converts exactly.
  LatticeInteger n = -12345;
  LatticeReal r = n;
  EXPECT_EQ(r.elem(0).elem().elem().elem(), -12345.0);
}

TEST_F(FieldAssign, LatticeWideScalarExpressions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Real a = 1.5, b = 0.0, c = 0.0, d = 4.0;
  // The condition c is 0.0 and counts as false, so d is chosen. The unchosen a / b is 1.5 / 0.0,
  // an infinity, and must not affect the result.
  Real w = where(c, a / b, d);
  EXPECT_EQ(realOf(w), 4.0);
  Real f = fabs(Real(-0.0));
  // The sign bit is tested because -0.0 == 0.0 holds, so an equality check could not tell whether
  // fabs cleared the sign.
  EXPECT_FALSE(std::signbit(realOf(f)));
  Boolean eq = Real(nan) == Real(nan);
  Boolean le = a <= d;
  EXPECT_FALSE(toBool(eq));
  EXPECT_TRUE(toBool(le));

  Complex z;
  z.elem() = ComplexSite(PScalar<RComplex<double>>(RComplex<double>(0.3, -0.7)));
  const Complex z0 = z;
  z = z * a;
  EXPECT_EQ(z.elem().elem().elem().real(), 0.3 * 1.5);
  EXPECT_EQ(z.elem().elem().elem().imag(), -0.7 * 1.5);
  z *= 2.0;
  EXPECT_EQ(z.elem().elem().elem().real(), 0.3 * 1.5 * 2.0);
  Complex fromReal = a / d;
  EXPECT_EQ(fromReal.elem().elem().elem().real(), 1.5 / 4.0);
  EXPECT_EQ(fromReal.elem().elem().elem().imag(), 0.0);
  EXPECT_FALSE(std::signbit(fromReal.elem().elem().elem().imag()));
  Complex over = a / z0;
  // The quotient is formed as a times the conjugate of z0, times the reciprocal of its squared
  // modulus. Here that is (0.45 + 1.05i) * (1 / 0.58). The checks are exact, so the expected
  // values must round in this same order.
  const double inv = 1.0 / (0.3 * 0.3 + 0.7 * 0.7);
  EXPECT_EQ(over.elem().elem().elem().real(), 1.5 * 0.3 * inv);
  EXPECT_EQ(over.elem().elem().elem().imag(), (-1.5) * (-0.7) * inv);
  Real acc = 1.0;
  acc += real(a) * d;
  EXPECT_EQ(realOf(acc), 1.0 + 1.5 * 4.0);
  // Integers multiplied as integers before meeting a real.
  Integer k = 3, m = 5;
  // k * m gives the integer 15 first, and only then is 1.5 divided by it, giving 0.1.
  Real ratio = a / (k * m);
  EXPECT_EQ(realOf(ratio), 1.5 / 15.0);

  // Seed start-up: (seed << 12) | v, and products of seed fields.
  Seed s = 3;
  // A seed is held in 12-bit pieces, lowest first. Shifting 3 left by 12 moves it whole into piece
  // 1 and leaves piece 0 clear for the 5.
  s = (s << 12) | 5;
  EXPECT_EQ(s.elem().elem().elem(0).elem(), 5);
  EXPECT_EQ(s.elem().elem().elem(1).elem(), 3);
  LatticeSeed ls = s;
  LatticeSeed lt = ls * ls;
  const Seed ss = s * s;
  EXPECT_TRUE(sameBits(lt.elem(0), ss.elem()));
  Boolean same = ss == s * s;
  EXPECT_TRUE(toBool(same));
}

TEST_F(FieldAssign, RecordCallbacksCopySiteObjects) {
  multi1d<LatticeColorMatrix> links(4);
  for (int mu = 0; mu < 4; ++mu) {
    fill_test::fill(links[mu], 60 + mu);
  }
  const int site = Layout::sitesOnNode() - 1;
  char buf[4 * sizeof(ColorMatrixSite)];
  // The third argument is 17 here and 1 in the Put call below, yet both calls move one matrix from
  // each of the four fields, so the amount moved does not follow it. The matrices lie in buf in
  // order of mu.
  FennOLatticeFactoryGetArray<ColorMatrixSite>(buf, static_cast<std::size_t>(site), 17, &links);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_EQ(std::memcmp(buf + mu * sizeof(ColorMatrixSite), &links[mu].elem(site), sizeof(ColorMatrixSite)), 0);
  }
  multi1d<LatticeColorMatrix> copy(4);
  for (int mu = 0; mu < 4; ++mu) {
    // Starting from zero makes a stray write visible: after the Put, the norm over the even sites
    // must still be 0, which also requires the chosen last site to lie outside that subset.
    copy[mu] = zero;
  }
  FennOLatticeFactoryPutArray<ColorMatrixSite>(buf, static_cast<std::size_t>(site), 1, &copy);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_TRUE(sameBits(copy[mu].elem(site), links[mu].elem(site)));
    EXPECT_EQ(realOf(norm2(copy[mu], even)), 0.0);
  }

  LatticeFermion psi, back = zero;
  fill_test::fill(psi, 70);
  char two[2 * sizeof(FermionSite)];
  // Start 3 and count 2 cover sites 3 and 4. Site 5 of back therefore stays zero and must differ
  // from the filled psi.
  FennOLatticeFactoryGet<FermionSite>(two, 3, 2, psi.getF());
  FennOLatticeFactoryPut<FermionSite>(two, 3, 2, back.getF());
  EXPECT_TRUE(sameBits(back.elem(3), psi.elem(3)));
  EXPECT_TRUE(sameBits(back.elem(4), psi.elem(4)));
  EXPECT_FALSE(sameBits(back.elem(5), psi.elem(5)));

  multi1d<Real> values(3);
  values[0] = 1.0;
  values[1] = 2.0;
  values[2] = 3.0;
  char vb[3 * sizeof(RealSite)];
  // Two of the three values are requested, starting at index 0. They are copied out with memcpy
  // because a char buffer may not be read directly as doubles.
  FennOScalarFactoryGet<RealSite>(vb, 0, 2, values.data());
  double words[2];
  std::memcpy(words, vb, sizeof words);
  EXPECT_EQ(words[0], 1.0);
  EXPECT_EQ(words[1], 2.0);
}

} // namespace
