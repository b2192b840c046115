// Identities of multiplication by i, traces of products and where on random
// fields.

#include "fill_fixture.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Fenn;
using fill_test::adjointOf;
using fill_test::maxDiff;
using fill_test::sameBits;

namespace {

// Checks shortcuts for multiplication by i, traces of products and site-wise selection against
// plainer calculations on random fields. Operations that merely move words, flip signs or select a
// value are held to exact bits, while sums taken in a possibly different order get a small
// tolerance. Static assertions pin the fused trace nodes, because a correct value alone would not
// show that the full matrix product was skipped. The site loops cover the calling node's sites.
class FieldTraces : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fill_test::useLattice({4, 4, 4, 4}); }
};

using CmRef = Reference<FennType<ColorMatrixSite, LatticeColorMatrix>>;

// Multiplying a + ib by i gives -b + ia, and doing it again gives -a - ib. The words are swapped
// and negated without rounding, so the result must equal the negated operand bit for bit.
TEST_F(FieldTraces, TimesITwiceIsExactlyMinus) {
  LatticeFermion psi;
  fill_test::fill(psi, 11);
  LatticeColorMatrix u;
  fill_test::fill(u, 12);
  SpinMatrix s;
  fill_test::fill(s, 13);
  LatticePropagator p;
  fill_test::fill(p, 14);

  struct Case {
    std::string name;
    std::function<bool()> exact;
  };
  const std::vector<Case> cases = {
      {"fermion ii", [&] { LatticeFermion a = timesI(timesI(psi)), b = -psi; return sameBits(a, b); }},
      {"fermion i(-i)", [&] { LatticeFermion a = timesI(timesMinusI(psi)); return sameBits(a, psi); }},
      {"colour matrix ii", [&] { LatticeColorMatrix a = timesI(timesI(u)), b = -u; return sameBits(a, b); }},
      {"colour matrix i(-i)", [&] { LatticeColorMatrix a = timesMinusI(timesI(u)); return sameBits(a, u); }},
      {"spin-matrix expression ii",
       [&] {
         // The operand is an unevaluated product here, so timesI has to work on an expression as
         // well as on a stored field.
         LatticePropagator a = timesI(timesI(s * p)), b = -(s * p);
         return sameBits(a, b);
       }},
      {"spin matrix scalar ii",
       [&] {
         SpinMatrix a = timesI(timesI(s + s)), b = -(s + s);
         return sameBits(a.elem(), b.elem());
       }},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(k.exact()) << k.name;
  }
}

// Sum over every element of conj(a_e) * b_e, in storage order.
template <class T>
RComplex<double> explicitInner(const T& a, const T& b) {
  // Treats the site object as a flat array of complex numbers, so T must consist of
  // RComplex<double> elements and nothing else. A 3x3 colour matrix gives n = 9.
  constexpr int n = sizeof(T) / sizeof(RComplex<double>);
  RComplex<double> x[n], y[n];
  std::memcpy(x, &a, sizeof(T));
  std::memcpy(y, &b, sizeof(T));
  RComplex<double> s(0.0, 0.0);
  for (int e = 0; e < n; ++e) {
    s += adjMultiply(x[e], y[e]);
  }
  return s;
}

// Uses the identity trace(adj(a) * b) = sum of conj(a_ij) * b_ij, which needs no matrix product.
// The fused trace is compared with a hand-written sum, with localInnerProduct, and with the trace
// of a real product built from a stored adjoint. It consumes seed and seed + 1, so callers space
// their seeds by two.
template <class T>
void checkTraceInner(const char* name, std::uint64_t seed) {
  OLattice<T> a, b;
  fill_test::fill(a, seed);
  fill_test::fill(b, seed + 1);
  static_assert(std::is_same_v<typename decltype(trace(adj(a) * b))::Expression_t,
                               BinaryNode<FnLocalInnerProduct, UnaryNode<OpIdentity, Reference<FennType<T, OLattice<T>>>>,
                                          Reference<FennType<T, OLattice<T>>>>>);
  LatticeComplex t = trace(adj(a) * b);
  LatticeComplex l = localInnerProduct(a, b);
  LatticeReal r = real(trace(adj(a) * b));
  LatticeReal lr = localInnerProductReal(a, b);
  const OLattice<T> aa = adjointOf(a);
  LatticeComplex viaProduct = trace(aa * b);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const RComplex<double> want = explicitInner(a.elem(i), b.elem(i));
    const RComplex<double>& got = t.elem(i).elem().elem();
    EXPECT_NEAR(got.real(), want.real(), 1e-13) << name;
    EXPECT_NEAR(got.imag(), want.imag(), 1e-13) << name;
    // The fused trace should be the same calculation as localInnerProduct, so bits must agree; the
    // explicit sum above may round differently.
    EXPECT_TRUE(sameBits(t.elem(i), l.elem(i))) << name;
    EXPECT_TRUE(sameBits(r.elem(i), lr.elem(i))) << name;
    EXPECT_LT(maxDiff(viaProduct.elem(i), t.elem(i)), 1e-13) << name;
  }
}

TEST_F(FieldTraces, TraceOfAdjointProductIsTheLocalInnerProduct) {
  checkTraceInner<ColorMatrixSite>("colour matrix", 21);
  checkTraceInner<PropagatorSite>("propagator", 23);
  checkTraceInner<StaggeredPropagatorSite>("staggered propagator", 25);
  checkTraceInner<ComplexSite>("complex", 27);
  checkTraceInner<SpinMatrixSite>("spin matrix", 29);
}

// The trace is the sum of u_ij * v_ji, so 3x3 matrices need 9 complex multiplications instead of
// the 27 of a full product. The assertion requires the FnTraceMultiply node with both operands as
// plain references.
TEST_F(FieldTraces, TraceOfProductNeedsNoProduct) {
  LatticeColorMatrix u, v;
  fill_test::fill(u, 31);
  fill_test::fill(v, 32);
  static_assert(std::is_same_v<decltype(trace(u * v))::Expression_t, BinaryNode<FnTraceMultiply, CmRef, CmRef>>);
  LatticeComplex fused = trace(u * v);
  LatticeColorMatrix w = u * v;
  LatticeComplex plain = trace(w);
  EXPECT_LT(maxDiff(fused, plain), 1e-14);
  LatticeReal rt = real(trace(w));
  LatticeReal rp = real(plain);
  // Taking the real part before or after storing the trace drops the same word, so no rounding
  // difference is allowed.
  EXPECT_TRUE(sameBits(rt, rp));
}

TEST_F(FieldTraces, WherePicksPerSiteAndStoresOnlyTheChosenBranch) {
  // NaN exposes any mixing of the branches: a blend such as m*a + (1-m)*b would spread it, because
  // 0 * NaN is still NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LatticeReal x;
  fill_test::fill(x, 41);
  LatticeBoolean mask = x > 0.0;

  LatticeReal ra, rb;
  fill_test::fill(ra, 42);
  fill_test::fill(rb, 43);
  LatticeFermion fa, fb;
  fill_test::fill(fa, 44);
  fill_test::fill(fb, 45);
  LatticeComplex ca, cb;
  fill_test::fill(ca, 46);
  fill_test::fill(cb, 47);
  // The branch that is not chosen holds NaN words.
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Where the mask is true the b operands are spoiled, elsewhere the a operands. For fermions
    // and complex numbers a single word is enough, since whole sites are compared later.
    const bool m = mask.elem(i).elem().elem().elem();
    (m ? rb : ra).elem(i).elem().elem().elem() = nan;
    (m ? fb : fa).elem(i).elem(2).elem(1).real() = nan;
    (m ? cb : ca).elem(i).elem().elem().imag() = nan;
  }
  LatticeReal r = where(mask, ra, rb);
  LatticeFermion f = where(x > 0.0, fa, fb);
  LatticeComplex c = where(mask, ca * 2.0, cb);
  // Computed at all sites, including those where ca holds NaN, but read below just where the mask
  // selects the first branch.
  LatticeComplex c2 = ca * 2.0;
  int chosenA = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const bool m = mask.elem(i).elem().elem().elem();
    chosenA += m;
    EXPECT_TRUE(sameBits(r.elem(i), (m ? ra : rb).elem(i))) << i;
    EXPECT_TRUE(sameBits(f.elem(i), (m ? fa : fb).elem(i))) << i;
    EXPECT_TRUE(sameBits(c.elem(i), (m ? c2 : cb).elem(i))) << i;
  }
  // Both branches must occur among this node's sites, or the checks above would say nothing about
  // one of them.
  EXPECT_GT(chosenA, 0);
  EXPECT_LT(chosenA, Layout::sitesOnNode());

  // sin(x)/x is 0/0 where x = 0; the other branch is stored there.
  LatticeReal z = x;
  // Random values are unlikely to hit zero, so the even sites are set to it; the odd sites keep
  // their values and use the quotient.
  z[even] = zero;
  LatticeReal one = 1.0;
  LatticeReal s = where(fabs(z) > 0.0, sin(z) / z, one);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const double zi = z.elem(i).elem().elem().elem();
    const double want = zi != 0.0 ? std::sin(zi) / zi : 1.0;
    EXPECT_EQ(s.elem(i).elem().elem().elem(), want);
  }
  // A number as the condition selects between lattice-wide values.
  Real p = 3.0, q = 0.0, d = 7.0;
  // 3 / 0 is infinity in floating point. A nonzero condition must return it, while a zero
  // condition must return 7 untouched by the division.
  Real w1 = where(1.0, p / q, d);
  Real w0 = where(0.0, p / q, d);
  EXPECT_EQ(w0.elem().elem().elem().elem(), 7.0);
  EXPECT_TRUE(std::isinf(w1.elem().elem().elem().elem()));
}

} // namespace
