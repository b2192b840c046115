// Every form the program evaluates into real, boolean, integer and seed
// fields, instantiated and evaluated, with the cases that fix their
// meaning: truncating remainder and arithmetic right shift, integer
// arithmetic before conversion, IEEE comparisons with NaN, masks that drop
// the alternative not chosen, seeds from integers and their products modulo
// 2^47, and the generator's start-up sequence.

#include "fenn/gamma.h"

#include "forms_fixture.h"

#include <limits>

using namespace forms_test;

namespace {

// Runs a table of assignment statements into real, boolean, integer and seed fields, then checks
// chosen results against known numbers. Ops holds the operands, which the form tests reach through
// ops(). Each form macro turns a statement into its own label and a lambda, and formCheck supplies
// the destination under the name x, m, n or r. Direct checks read single numbers of a site with
// word, or digits of a seed with limb. The last test combines seed products, masks and integer
// shifts and compares each site with plain 64-bit arithmetic.
struct Ops {
  LatticeReal y, y1, y2, y3, y4, y5;
  LatticeComplex z, z1, z2;
  LatticeInteger q1, q2, q3, q4, q5;
  LatticeBoolean m1, m2;
  LatticeColorMatrix M, N, A, B, U;
  LatticePropagator P, Q;
  LatticeSeed so, st;
  Real s, c, a, b, p, p1, p2, c0, c1, c2, c3, c4, c5;
  Integer ci, ai, bi;
  Boolean b1, b2;
  Seed g;
  Integer v;
  Complex cz;
  Ops() {
    fill(y, 1);
    fill(y1, 2);
    fill(y2, 3);
    fill(y3, 4);
    fill(y4, 5);
    fill(y5, 6);
    // Forms below take sqrt(y1) and divide by y1 and y2, so both are raised by 2 after the fill.
    y1 += Real(2.0);
    y2 += Real(2.0);
    fill(z, 7);
    fill(z1, 8);
    fill(z2, 9);
    q1 = Layout::latticeCoordinate(0);
    q2 = Layout::latticeCoordinate(1);
    q3 = Layout::latticeCoordinate(2);
    q4 = Layout::latticeCoordinate(3);
    q5 = q1 + q4;
    m1 = q4 < 3;
    m2 = q1 > 1;
    fill(M, 10);
    fill(N, 11);
    fill(A, 12);
    fill(B, 13);
    fill(U, 14);
    fill(P, 15);
    fill(Q, 16);
    s = 0.25;
    c = 1.5;
    a = 2.0;
    b = 0.5;
    p = 1.5;
    // This exponent is applied to c1 - y1, which is 0.5 minus a field raised by 2. A negative base
    // has a real power only for a whole exponent: y1 = 2.5 gives (-2)^2 = 4, while an exponent of
    // 1.5 would give NaN.
    p1 = 2.0;
    p2 = 0.5;
    c0 = 1.0;
    c1 = 0.5;
    c2 = 4.0;
    c3 = 0.125;
    c4 = 2.0;
    c5 = 0.75;
    ci = 2;
    ai = 2;
    bi = 1;
    b1 = true;
    b2 = false;
    v = 12345;
    g = v;
    so = Integer(4242);
    st = Integer(777);
    cz = cmplx(Real(0.5), Real(-0.25));
  }
};

Ops& ops() { return operands<Ops>(); }

// auto&& binds to whatever destination formCheck hands over, so the body is compiled for each
// destination type. The statement expects an operand struct named o in the calling test.
#define RFORM(...) formCheck<RealSite>(#__VA_ARGS__, [&](auto&& x) { __VA_ARGS__; })
#define BFORM(...) formCheck<BooleanSite>(#__VA_ARGS__, [&](auto&& m) { __VA_ARGS__; })
#define IFORM(...) formCheck<IntegerSite>(#__VA_ARGS__, [&](auto&& n) { __VA_ARGS__; })
// The bit forms exist on whole fields only.
#define BWHOLE(...) formCheck<BooleanSite, true>(#__VA_ARGS__, [&](auto&& m) { __VA_ARGS__; })
#define IWHOLE(...) formCheck<IntegerSite, true>(#__VA_ARGS__, [&](auto&& n) { __VA_ARGS__; })
#define SEEDFORM(...) formCheck<SeedSite>(#__VA_ARGS__, [&](auto&& r) { __VA_ARGS__; })

TEST(FormsScalar, RealArithmeticAndMathLibrary) {
  Ops& o = ops();
  RFORM(x = o.s);
  RFORM(x = o.y);
  RFORM(x = real(o.z));
  RFORM(x = imag(o.z));
  RFORM(x = o.q1);
  RFORM(x += o.y);
  RFORM(x -= o.y);
  RFORM(x *= o.y);
  RFORM(x *= o.s);
  RFORM(x *= o.a / o.b);
  RFORM(x = o.y * o.s);
  RFORM(x = o.s * o.y);
  RFORM(x = o.y1 * o.y2);
  RFORM(x = o.c / o.y1);
  RFORM(x += o.y * o.s);
  RFORM(x += ((o.y * o.s) * o.a) / o.c);
  RFORM(x = fabs(o.y));
  RFORM(x = fabs(o.c - o.y));
  RFORM(x = sqrt(o.y1));
  RFORM(x = sqrt(localNorm2(o.z)));
  RFORM(x = sqrt(o.y1 * o.y2 + o.y3 * o.y4));
  RFORM(x = sqrt(o.y1 * o.y2 + o.y3 * o.y3 + o.y4 * o.y4 + o.y5 * o.y5));
  // With p = 1.5 a negative base would give NaN, so this form relies on y staying at or below c =
  // 1.5.
  RFORM(x = pow(o.c - o.y, o.p));
  RFORM(x += pow(o.c - o.y, o.p));
  RFORM(x = pow(o.c1 - o.y1, o.p1) + localNorm2(o.z) + pow(o.c2 - o.y2, o.p2));
  RFORM(x = o.c * pow(o.y1 / o.a, o.b));
  RFORM(x = acos(o.y));
  RFORM(x = acos(o.y) + o.s);
  RFORM(x = acos(o.y / o.y1));
  RFORM(x = sin(o.y));
  RFORM(x = cos(o.y));
  RFORM(x = o.s * sin(o.y));
  RFORM(x = o.s * cos(o.y));
  RFORM(x = sqrt(o.y1 / o.a) * cos(o.y2 / o.b));
  RFORM(x = sqrt(o.y1) * sin(o.y2 / o.a));
  RFORM(x = o.s * floor(o.c * o.y));
  RFORM(x = atan2(imag(o.z), o.y));
  RFORM(x = cos(o.q1 * o.s));
}

TEST(FormsScalar, RealFromNormsTracesAndMasks) {
  Ops& o = ops();
  const Gamma Ge(3), Gf(12);
  RFORM(x = localNorm2(o.z));
  RFORM(x += localNorm2(o.z));
  RFORM(x += localNorm2(o.z1 - o.z2));
  RFORM(x = real(trace(o.M)));
  RFORM(x = (-o.s) * real(trace(o.M)));
  RFORM(x = imag(trace(o.M)));
  RFORM(x = -imag(trace(o.M)) / o.s);
  RFORM(x = real(o.cz * trace(o.M)));
  RFORM(x = real(o.cz * trace(o.A * o.B)));
  RFORM(x = real(peekColor(o.M, 0, 2)));
  RFORM(x = imag(peekColor(o.M, 1, 0)));
  RFORM(x = real(peekColor(o.M, 0, 1)) + real(peekColor(o.N, 2, 2)));
  RFORM(x = real(peekColor(o.M, 0, 1)) - real(peekColor(o.N, 2, 2)));
  RFORM(x = imag(peekColor(o.M, 0, 1)) + imag(peekColor(o.N, 2, 2)));
  RFORM(x = imag(peekColor(o.M, 0, 1)) - imag(peekColor(o.N, 2, 2)));
  RFORM(x = real(localInnerProduct(o.P, o.Q)));
  RFORM(x += real(localInnerProduct(o.P, o.Q)));
  RFORM(x = -real(localInnerProduct(o.P, o.Q)));
  RFORM(x = real(localInnerProduct(o.P, Ge * o.Q)));
  RFORM(x = -real(localInnerProduct(o.P, Ge * o.Q)));
  RFORM(x -= real(localInnerProduct((Ge * (o.U * o.P)) * Gf, o.Q)));
  RFORM(x = real(trace(((adj(o.P) * Ge) * o.Q) * Gf)));
  RFORM(x = real(trace((((adj(o.P) * Ge) * o.U) * o.Q) * Gf)));
  RFORM(x = where(o.m1, o.y1 * o.y2, o.y3));
  RFORM(x = where(o.m1, -(o.y1 * o.y2), o.y3));
  RFORM(x = o.c / where(o.m1, o.y1, o.y2));
  RFORM(x = where(o.m1, o.c * o.y1 - o.y2, o.s));
  RFORM(x = where(o.y1 > o.s, sin(o.y2) / o.y1, o.y4));
  RFORM(x = where(o.y1 > o.c, o.y2, o.y3));
  // Where m1 is false this is a nested polynomial, worked from the inside out. With y3 = y4 = y5 =
  // 1: 2 - 0.75 = 1.25, then 4 - 0.125 * 1.25 = 3.84375, then 1 - 0.5 * 3.84375 = -0.921875.
  RFORM(x = where(o.m1, o.y1 / o.y2,
                  o.c0 - (o.c1 * o.y3) * (o.c2 - (o.c3 * o.y4) * (o.c4 - o.c5 * o.y5))));
  RFORM(x += where(o.q1 == o.ci, o.y1, o.y2));
  RFORM(x -= where(o.q1 == o.ci, o.y1, o.y2));
  RFORM(x = o.ci - o.q1);
  RFORM(x = o.q1 - o.ci);
  RFORM(x = o.s * o.q1);
  RFORM(x += (o.q1 - o.ci) * o.s);
  RFORM(x += (((o.q1 - o.ci) * o.ai) * o.s) / o.b);

  // The real trace adds the three diagonal real parts in order; the real
  // inner product of propagators is the real part of the complex one.
  LatticeReal rt = real(trace(o.M));
  LatticeReal ip = real(localInnerProduct(o.P, o.Q));
  LatticeComplex cip = localInnerProduct(o.P, o.Q);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const auto& m = o.M.elem(i);
    // Words run row by row with real and imaginary parts adjacent, so the diagonal real parts are
    // words 0, 8 and 16. The grouping matters for exact equality, because floating-point addition
    // is not associative.
    ASSERT_EQ(word(rt.elem(i), 0), (word(m, 0) + word(m, 8)) + word(m, 16));
    ASSERT_NEAR(word(ip.elem(i), 0), word(cip.elem(i), 0), 1e-13);
  }
  // c - q1 with c = 3, q1 = 5 is -2 exactly; the discarded sin(y)/y at 0.
  LatticeInteger five = 5;
  Integer three = 3;
  LatticeReal d = three - five;
  EXPECT_EQ(word(d.elem(0), 0), -2.0);
  LatticeReal zr = 0.0;
  Real eps = 1e-12;
  // At zr = 0 the first alternative is 0 / 0, a NaN. The mask has to select: blending the two with
  // factors 0 and 1 would let the NaN through.
  LatticeReal sinc = where(zr > eps, sin(zr) / zr, Real(1.0));
  EXPECT_EQ(word(sinc.elem(0), 0), 1.0);
  // fabs clears the sign of -0.
  LatticeReal mz = -0.0;
  LatticeReal fz = fabs(mz);
  EXPECT_FALSE(std::signbit(word(fz.elem(0), 0)));
}

TEST(FormsScalar, BooleanAndIntegerForms) {
  Ops& o = ops();
  BFORM(m = o.b1);
  BFORM(m = o.m1);
  BWHOLE(m |= o.m1);
  BFORM(m = o.m1 | o.m2);
  BFORM(m = (o.y > o.s));
  BFORM(m = (o.y < o.c));
  BFORM(m = (o.y > o.c));
  BFORM(m = (fabs(o.y) > o.c));
  BFORM(m = (o.q1 == o.ci));
  BWHOLE(m |= (o.q1 == o.ci));
  BWHOLE(m &= (o.q1 == o.ci));
  BFORM(m = (o.q1 < o.ci));
  BWHOLE(m &= ((o.q1 % o.ai) == o.bi));
  BFORM(m = ((o.q1 & o.ai) > o.bi));
  BFORM(m = where((o.q1 >= o.bi) && (o.q1 <= o.ai), o.b1, o.b2));
  BWHOLE(m &= where(o.q1 == o.ci, o.b1, o.b2));
  IFORM(n = o.ci);
  IFORM(n = o.q1);
  IFORM(n *= o.ci);
  IFORM(n += o.ci);
  IFORM(n += o.q1);
  IWHOLE(n >>= o.bi);
  IFORM(n = where((o.q1 % o.ai) == o.bi, o.q2, o.q3));
  IFORM(n = where(((o.q1 + o.q2) % o.ai) == o.bi, o.q3, o.q4));
  IFORM(n = where(((o.q1 + o.q2 + o.q3) % o.ai) == o.bi, o.q4, o.q5));
  IFORM(n = o.q1 | ((o.q2 % o.ai) << o.bi));

  // -1 % 2 is -1: the odd-value mask stays false there.
  LatticeInteger mone = -1;
  LatticeBoolean odd1 = true;
  odd1 &= ((mone % o.ai) == o.bi);
  EXPECT_FALSE(odd1.elem(0).elem().elem().elem());
  // -3 >> 1 is -2; 5 + 1 is 6.
  LatticeInteger n3 = -3;
  // The shift rounds towards minus infinity; a division by 2 would truncate to -1.
  n3 >>= o.bi;
  EXPECT_EQ(word(n3.elem(0), 0), -2.0);
  LatticeInteger n5 = 5;
  n5 += o.bi;
  EXPECT_EQ(word(n5.elem(0), 0), 6.0);
  // Every comparison with a NaN is false.
  LatticeReal nan = std::numeric_limits<double>::quiet_NaN();
  LatticeBoolean gt = nan > o.s;
  LatticeBoolean lt = nan < o.c;
  EXPECT_FALSE(gt.elem(0).elem().elem().elem());
  EXPECT_FALSE(lt.elem(0).elem().elem().elem());
  // An even-checkerboard mask leaves the odd sites.
  LatticeBoolean half = false;
  // One of the two comparisons holds for any integer, so the right side is true everywhere and the
  // subset alone decides which sites become true.
  half[even] = (o.q1 >= o.bi) | (o.q1 < o.bi);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    ASSERT_EQ(half.elem(i).elem().elem().elem(), i >= even.start() && i <= even.end());
  }
}

// Digit k of a seed, least significant first. Limbs 0 to 2 carry 12 bits and limb 3 the remaining
// 11, so the value is l0 + l1 * 2^12 + l2 * 2^24 + l3 * 2^36.
int limb(const LatticeSeed& s, int site, int k) {
  return static_cast<int>(word(s.elem(site), k));
}

TEST(FormsScalar, SeedForms) {
  Ops& o = ops();
  SEEDFORM(r = o.v);
  SEEDFORM(r = o.so);
  SEEDFORM(r = o.g);
  SEEDFORM(r = o.so * o.st);

  LatticeSeed s1 = Integer(1);
  LatticeSeed smax = Integer(2147483647);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(limb(s1, 0, k), k == 0 ? 1 : 0);
  }
  EXPECT_EQ(limb(smax, 0, 0), 4095);
  EXPECT_EQ(limb(smax, 0, 1), 4095);
  // 2^31 - 1 has 31 set bits: two full limbs take 24, and the other 7 give 2^7 - 1 = 127.
  EXPECT_EQ(limb(smax, 0, 2), 127);
  EXPECT_EQ(limb(smax, 0, 3), 0);
  // 2^47 - 1 times 1 is itself; its square is 1 modulo 2^47.
  LatticeSeed top;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    kern_test::setWord(top.elem(i), 0, 4095);
    kern_test::setWord(top.elem(i), 1, 4095);
    kern_test::setWord(top.elem(i), 2, 4095);
    kern_test::setWord(top.elem(i), 3, 2047);
  }
  LatticeSeed t1 = top * s1;
  LatticeSeed t2 = top * top;
  EXPECT_TRUE(sameBits(t1, top));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(limb(t2, 0, k), k == 0 ? 1 : 0);
  }
  // The lattice-wide seed form, computed once.
  Seed gs = (o.g << Integer(3)) | Integer(5);
  // 12345 << 3 | 5 is 98765, whose low 12 bits are 98765 - 24 * 4096 = 461.
  EXPECT_EQ(static_cast<int>(word(gs.elem(), 0)), (12345 << 3 | 5) & 4095);
}

// The generator's per-site multiplier: the lexicographic index plus one,
// bit by bit, raising the multiplier to that power with masked copies.
TEST(FormsScalar, GeneratorStartUpSequence) {
  const multi1d<int>& L = Layout::lattSize();
  // Horner's scheme from the last direction down gives x0 + L0 * (x1 + L1 * (x2 + L2 * x3)). With
  // L0 = 4, site (1, 2, 0, 0) gets 1 + 4 * 2 = 9. Starting at 3 assumes four dimensions.
  LatticeInteger n = Layout::latticeCoordinate(3);
  for (int d = 2; d >= 0; --d) {
    n *= Integer(L[d]);
    n += Layout::latticeCoordinate(d);
  }
  n += Integer(1);
  Seed mult = Integer(3); // a small multiplier keeps the check exact
  LatticeSeed o = mult;
  LatticeSeed r = Integer(1);
  long long vol = 1;
  for (int d = 0; d < L.size(); ++d) {
    vol *= L[d];
  }
  // The exponents run from 1 to vol inclusive, so the test must be <=. For vol = 512 the last pass
  // handles bit 512, which only the last site has set.
  for (long long bit = 1; bit <= vol; bit <<= 1) {
    LatticeBoolean mask = (n & Integer(1)) > Integer(0);
    LatticeSeed t = r * o;
    // t is formed at every site but kept only where the current bit of n is set. For n = 5 the
    // bits 1, 0, 1 keep the factors 3 and 81, so r = 243 = 3^5.
    copymask(r, mask, t);
    n >>= Integer(1);
    LatticeSeed oo = o * o;
    o = oo;
  }
  // r = 3^(index + 1) modulo 2^47 at every site.
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const long long e = kern_test::globalIndex(i) + 1;
    unsigned long long want = 1;
    for (long long k = 0; k < e; ++k) {
      // want stays below 2^47, so tripling it fits in 64 bits, and masking at each step loses
      // nothing modulo 2^47.
      want = (want * 3) & ((1ull << 47) - 1);
    }
    unsigned long long got = 0;
    for (int k = 3; k >= 0; --k) {
      got = (got << 12) | static_cast<unsigned long long>(limb(r, i, k));
    }
    ASSERT_EQ(got, want) << "site " << i;
  }
}

} // namespace
