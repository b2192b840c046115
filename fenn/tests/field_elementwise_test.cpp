// Element-wise arithmetic, comparisons and conversions on fields, each
// checked against the word arithmetic written out by hand.

#include "fill_fixture.h"

#include <limits>

using namespace Fenn;
using fill_test::sameBits;

namespace {

// The lattice is set up once for the suite rather than per test, so site counts and coordinates
// are the same in each test below.
class FieldElementwise : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fill_test::useLattice({4, 4, 4, 4}); }
};

double re(const LatticeComplex& c, int i) { return c.elem(i).elem().elem().real(); }
double im(const LatticeComplex& c, int i) { return c.elem(i).elem().elem().imag(); }
// The overloads unwrap a site down to its bare word, so the checks can compare it with ordinary
// C++ arithmetic of the same type.
double val(const LatticeReal& r, int i) { return r.elem(i).elem().elem().elem(); }
int val(const LatticeInteger& r, int i) { return r.elem(i).elem().elem().elem(); }
bool val(const LatticeBoolean& r, int i) { return r.elem(i).elem().elem().elem(); }

using RealRef = Reference<FennType<RealSite, LatticeReal>>;
// Plain numbers enter as lattice-wide scalars of the other operand's word.
static_assert(std::is_same_v<decltype(1.0 - std::declval<LatticeReal&>())::Expression_t,
                             BinaryNode<OpSubtract, Real, RealRef>>);
// The integer literal becomes a Real because the other operand holds reals. Next to an integer
// field, as in the last assertion, a literal stays an Integer, so % keeps its integer meaning.
static_assert(std::is_same_v<decltype(2 * std::declval<LatticeReal&>())::Expression_t,
                             BinaryNode<OpMultiply, Real, RealRef>>);
// A plain number beside a complex field enters as a Real, not as a Complex, so the product only
// scales both parts.
static_assert(std::is_same_v<decltype(std::declval<LatticeComplex&>() * 2.0)::Expression_t,
                             BinaryNode<OpMultiply, Reference<FennType<ComplexSite, LatticeComplex>>, Real>>);
static_assert(std::is_same_v<decltype(std::declval<LatticeInteger&>() % 2)::Expression_t,
                             BinaryNode<OpMod, Reference<FennType<IntegerSite, LatticeInteger>>, Integer>>);

TEST_F(FieldElementwise, IntegerArithmeticTruncatesAndKeepsTheDividendSign) {
  const int n = Layout::sitesOnNode();
  LatticeInteger x;
  for (int i = 0; i < n; ++i) {
    // The values cycle through -8 to 8, which brings in both signs and zero. At -8, for example, x
    // % 3 is -2 and x / 3 is -2.
    x.elem(i) = IntegerSite(RScalar<int>(i % 17 - 8));
  }
  LatticeInteger m = x % 3;
  LatticeInteger q = x / 3;
  LatticeBoolean even1 = (x - 1) % 2 == 0;
  // An odd negative x leaves remainder -1 and an odd positive one leaves 1, so this is true at -3
  // and false at 3.
  LatticeBoolean oddNeg = (x % 2) == -1;
  // The division is done on integers before the result becomes real: at x = -8, (7 + 8) / 2 gives
  // 7, stored as 7.0 and not 7.5.
  LatticeReal r = (7 - x) / 2;
  LatticeReal conv = x;
  for (int i = 0; i < n; ++i) {
    const int xi = i % 17 - 8;
    EXPECT_EQ(val(m, i), xi % 3);
    EXPECT_EQ(val(q, i), xi / 3);
    EXPECT_EQ(val(even1, i), (xi - 1) % 2 == 0);
    EXPECT_EQ(val(oddNeg, i), xi < 0 && (xi % 2) != 0);
    EXPECT_EQ(val(r, i), static_cast<double>((7 - xi) / 2));
    EXPECT_EQ(val(conv, i), static_cast<double>(xi));
  }
  // 32-bit words wrap in two's complement, the one overflowing quotient too.
  LatticeInteger big = std::numeric_limits<int>::max();
  LatticeInteger wrapped = big + 1;
  // (2^31 - 1) squared is 2^62 - 2^32 + 1, whose low 32 bits are 1.
  LatticeInteger squared = big * big;
  LatticeInteger lowest = std::numeric_limits<int>::min();
  // The true quotient 2^31 does not fit and wraps back to the lowest value. Plain int arithmetic
  // leaves this case undefined, so the expected results are written as constants instead of being
  // computed.
  LatticeInteger quotient = lowest / -1;
  LatticeInteger rem = lowest % -1;
  EXPECT_EQ(val(wrapped, 0), std::numeric_limits<int>::min());
  EXPECT_EQ(val(squared, 0), 1);
  EXPECT_EQ(val(quotient, 0), std::numeric_limits<int>::min());
  EXPECT_EQ(val(rem, 0), 0);

  // -3 shifted right by one is -2; a boolean or-ed with itself stays itself.
  LatticeInteger s = -3;
  s >>= LatticeInteger(1);
  LatticeBoolean b = x > 0;
  LatticeBoolean b0 = b;
  b |= b;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(val(s, i), -2);
    EXPECT_EQ(val(b, i), val(b0, i));
  }
}

TEST_F(FieldElementwise, ComplexAndRealArithmetic) {
  const int n = Layout::sitesOnNode();
  LatticeComplex c;
  for (int i = 0; i < n; ++i) {
    c.elem(i) = ComplexSite(PScalar<RComplex<double>>(RComplex<double>(1.0, 3.0)));
  }
  Real two = 2.0, three = 3.0;
  LatticeComplex half = c / two;
  LatticeComplex third = c / three;
  LatticeComplex twice = 2.0 * c;
  // A complex number over a real is multiplied by the rounded reciprocal, so the expected values
  // must do the same to match exactly.
  const double r3 = 1.0 / 3.0;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(re(half, i), 0.5);
    EXPECT_EQ(im(half, i), 1.5);
    EXPECT_EQ(re(third, i), 1.0 * r3);
    EXPECT_EQ(im(third, i), 3.0 * r3);
    EXPECT_EQ(re(twice, i), 2.0);
    EXPECT_EQ(im(twice, i), 6.0);
  }
  // A real over a complex, and real fields into complex ones.
  LatticeReal x;
  fill_test::fill(x, 5);
  LatticeComplex inv = x / c;
  LatticeComplex fromReal = x;
  LatticeComplex phase = cmplx(cos(x), sin(x));
  LatticeReal p2 = pow(1.0 - x, 2.0);
  for (int i = 0; i < n; ++i) {
    const double a = val(x, i);
    // The squared modulus of 1 + 3i is 10, and the real is multiplied by the conjugate and then by
    // 1/10. A real of 2 would give about 0.2 - 0.6i.
    const double k = 1.0 / (1.0 * 1.0 + 3.0 * 3.0);
    EXPECT_EQ(re(inv, i), a * 1.0 * k);
    EXPECT_EQ(im(inv, i), (-a) * 3.0 * k);
    EXPECT_EQ(re(fromReal, i), a);
    EXPECT_EQ(im(fromReal, i), 0.0);
    EXPECT_EQ(re(phase, i), std::cos(a));
    EXPECT_EQ(im(phase, i), std::sin(a));
    // pow may round differently from a single multiplication, so this check allows a small
    // tolerance where the others demand equality.
    EXPECT_NEAR(val(p2, i), (1.0 - a) * (1.0 - a), 1e-15);
  }
}

TEST_F(FieldElementwise, ScalarsMeetMatricesOnTheDiagonal) {
  const int n = Layout::sitesOnNode();
  LatticeColorMatrix m;
  fill_test::fill(m, 7);
  LatticeComplex c;
  fill_test::fill(c, 8);
  LatticeColorMatrix s = c + m;
  // A scalar assigned to a colour matrix acts as that multiple of the unit matrix: 2.5 on the
  // diagonal and 0 elsewhere. Adding Real(1.0) then raises just the diagonal, to 3.5.
  LatticeColorMatrix unit = Real(2.5);
  LatticeColorMatrix shifted = unit;
  shifted += Real(1.0);
  LatticeComplex tr = trace(LatticeColorMatrix(Real(1.0)));
  for (int i = 0; i < n; ++i) {
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        const RComplex<double>& got = s.elem(i).elem().elem(a, b);
        // The complex scalar is added where a == b only. Off the diagonal the word must come
        // through with the same bits.
        const RComplex<double> want =
            a == b ? m.elem(i).elem().elem(a, b) + c.elem(i).elem().elem() : m.elem(i).elem().elem(a, b);
        EXPECT_TRUE(sameBits(got, want));
        EXPECT_EQ(unit.elem(i).elem().elem(a, b).real(), a == b ? 2.5 : 0.0);
        EXPECT_EQ(shifted.elem(i).elem().elem(a, b).real(), a == b ? 3.5 : 0.0);
        EXPECT_EQ(shifted.elem(i).elem().elem(a, b).imag(), 0.0);
      }
    }
    // The trace of the 3 by 3 unit matrix is 1 + 1 + 1.
    EXPECT_EQ(re(tr, i), 3.0);
    EXPECT_EQ(im(tr, i), 0.0);
  }
}

TEST_F(FieldElementwise, NormsAndInnerProductsAgree) {
  LatticeFermion a, b;
  fill_test::fill(a, 9);
  fill_test::fill(b, 10);
  LatticeComplex aa = localInnerProduct(a, a);
  LatticeReal na = localNorm2(a);
  LatticeComplex ab = localInnerProduct(a, b);
  LatticeComplex ba = localInnerProduct(b, a);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // The two routes may add the same squares in a different order, so they are compared within a
    // tolerance. The imaginary part must be exactly 0, because for equal arguments each pair of
    // cross products cancels.
    EXPECT_NEAR(re(aa, i), val(na, i), 1e-14);
    EXPECT_EQ(im(aa, i), 0.0);
    EXPECT_EQ(re(ab, i), re(ba, i));
    // Swapping the arguments conjugates the product: the real parts match and the imaginary parts
    // change sign, with no rounding difference allowed.
    EXPECT_EQ(im(ab, i), -im(ba, i));
  }
}

TEST_F(FieldElementwise, ComparisonsFollowIeeeRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LatticeReal r;
  fill_test::fill(r, 11);
  // Site 0 gets a NaN after the fill, which would otherwise overwrite it. Both r > 0 and r <= 0
  // are false there, so neither comparison may be computed as the negation of the other.
  r.elem(0) = RealSite(PScalar<RScalar<double>>(RScalar<double>(nan)));
  LatticeBoolean gt = r > 0.0;
  LatticeBoolean ne = r != 0.0;
  LatticeBoolean le = r <= Real(0.0);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const double x = val(r, i);
    EXPECT_EQ(val(gt, i), x > 0.0);
    EXPECT_EQ(val(ne, i), x != 0.0);
    EXPECT_EQ(val(le, i), x <= 0.0);
  }
  // The loop compares against the host's own operators; these three constants fix the answer for
  // the NaN site independently.
  EXPECT_FALSE(val(gt, 0));
  EXPECT_TRUE(val(ne, 0));
  EXPECT_FALSE(val(le, 0));

  // A window of time slices.
  LatticeInteger t;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Index 3 is the time coordinate, looked up from the node number and local site index. It runs
    // from 0 to 3 on this lattice, so the window below selects slices 2 and 3.
    t.elem(i) = IntegerSite(RScalar<int>(Layout::siteCoords(Layout::nodeNumber(), i)[3]));
  }
  LatticeBoolean window = (t >= 2) && (t <= 5);
  LatticeInteger one = 1, none = 0;
  LatticeInteger picked = where(window, one, none);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const int ti = val(t, i);
    EXPECT_EQ(val(window, i), ti >= 2 && ti <= 5);
    EXPECT_EQ(val(picked, i), ti >= 2 && ti <= 5 ? 1 : 0);
  }
}

TEST_F(FieldElementwise, SignsOfZero) {
  LatticeReal z = -0.0;
  LatticeReal f = fabs(z);
  LatticeComplex c = zero;
  // Negation has to flip the sign bit of both parts. Computing it as 0.0 - c would give +0.0 and
  // fail the checks below.
  LatticeComplex nc = -c;
  EXPECT_FALSE(std::signbit(val(f, 0)));
  EXPECT_TRUE(std::signbit(re(nc, 0)));
  EXPECT_TRUE(std::signbit(im(nc, 0)));
}

} // namespace
