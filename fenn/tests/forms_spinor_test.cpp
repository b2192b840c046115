// Every form the program evaluates into a spinor field, instantiated and
// evaluated over an ordered subset, with the identities that fix their
// meaning: projector sums, gamma5 squared, the gamma table against the
// constant, exact halving by sqrt(4), pokes and masks writing only what
// they name.

#include "fenn/gamma.h"
#include "fenn/map.h"
#include "fenn/spin_project.h"

#include "forms_fixture.h"

using namespace forms_test;

namespace {

// Evaluates a table of spinor expressions through FORM, then pins their meaning by comparing bits
// and words directly. Ops holds the operands, shared through ops(). FORM turns a statement into
// its label and a lambda, evaluates passes both on, and formCheck supplies the destination x. The
// direct checks build fields from the same operands and rely on one layout: a spinor site is 24
// reals, six per spin, so words 0 to 11 are spins 0 and 1 and words 12 to 23 are spins 2 and 3.
struct Ops {
  LatticeFermion y, z, w, u, v, t;
  Fermion sigma;
  Real a, b, e, f, a1, a2, a3, a4, a5, a6;
  Complex c;
  LatticeReal r;
  LatticeComplex q;
  LatticeInteger n;
  LatticeBoolean m;
  LatticeColorMatrix U, U0, U1, U2, U3;
  SpinMatrix S;
  LatticeHalfFermion h0, h1, h2, h3, g0, g1, g2, g3;
  LatticeColorVector col;
  LatticeColorVectorF colF;
  Ops() {
    fill(y, 1);
    fill(z, 2);
    fill(w, 3);
    fill(u, 4);
    fill(v, 5);
    fill(t, 6);
    fill(sigma, 7);
    // The scalars keep the forms finite: a is positive for sqrt(a), and the divisors b + e = 1.75,
    // b - e = 1.25 and b - e * f = 1.625 are not zero.
    a = 0.75;
    b = 1.5;
    e = 0.25;
    f = -0.5;
    a1 = 1.25;
    a2 = 2.0;
    a3 = 0.5;
    a4 = -1.0;
    a5 = 3.0;
    a6 = 4.0;
    c = cmplx(Real(0.5), Real(-0.25));
    fill(r, 8);
    fill(q, 9);
    n = Layout::latticeCoordinate(3);
    m = n < 4;
    fill(U, 10);
    fill(U0, 11);
    fill(U1, 12);
    fill(U2, 13);
    fill(U3, 14);
    fill(S, 15);
    fill(h0, 16);
    fill(h1, 17);
    fill(h2, 18);
    fill(h3, 19);
    fill(g0, 20);
    fill(g1, 21);
    fill(g2, 22);
    fill(g3, 23);
    fill(col, 24);
    fill(colF, 25);
  }
};

Ops& ops() { return operands<Ops>(); }

// Every tabled form is evaluated, over the whole field and over a
// checkerboard; each must leave finite values and, on the checkerboard,
// the other sites untouched.
template <class Form> void evaluates(const char* name, Form form) {
  Ops& o = ops();
  formCheck<FermionSite>(name, [&](auto&& x) { form(x, o); });
}

// The comma in GammaConst<4, 15> is not inside parentheses, so the preprocessor splits the
// statement there. The variadic macro takes all the pieces, and __VA_ARGS__ joins them again in
// both the label and the code.
#define FORM(...) evaluates(#__VA_ARGS__, [](auto&& x, Ops& o) { __VA_ARGS__; })

TEST(FormsSpinor, CopiesScalingsAndCombinations) {
  FORM(x = o.y);
  FORM(x = o.sigma);
  FORM(x = -o.y);
  FORM(x /= sqrt(o.a));
  FORM(x *= o.a / (o.b + o.e));
  FORM(x *= o.a / (o.b - o.e));
  FORM(x *= o.a / (o.b - o.e * o.f));
  FORM(x *= (o.a + o.b));
  FORM(x *= (-o.a) * o.b);
  FORM(x *= Real(2.0) * (Real(3.0) - o.a));
  FORM(x *= conj(o.c));
  FORM(x *= o.r);
  FORM(x *= o.q);
  FORM(x = sqrt(o.a) * o.y);
  FORM(x = (-o.a) * o.y);
  FORM(x = o.a * (o.y - o.z));
  FORM(x = o.y + (o.a / o.b) * o.z);
  // With the values in Ops the first factor is 2 * 1.25 / 2 = 1.25, so x = 0.625 y - 1.25 z - 0.75
  // w; a4 = -1 makes the inner sum a difference.
  FORM(x = ((Real(2.0) * o.a1) / o.a2) * (o.a3 * o.y + o.a4 * o.z) - (o.a5 / o.a6) * o.w);
  FORM(x = o.a * o.y + (Real(2.0) * o.b) * o.z);
  FORM(x = o.a * o.y + Real(2.0) * o.z);
  FORM(x = (Real(1.0) - (Real(2.0) - o.a)) * o.y + Real(0.5) * o.z);
  FORM(x -= Real(2.0) * o.y);
  FORM(x += (o.c * o.a) * o.y);
  FORM(x -= (o.a * o.c) * o.y);
  FORM(x -= conj(o.c) * o.y);
}

TEST(FormsSpinor, ProductsAndReconstruction) {
  FORM(x = o.U * o.y);
  FORM(x = adj(o.U) * o.y);
  FORM(x -= o.U * o.y + o.z);
  FORM(x = o.U * shift(o.y, +1, 2));
  FORM(x = adj(o.U) * shift(o.y, -1, 3));
  // The whole sum is subtracted, so z is taken off x as well as the product.
  FORM(x -= o.U * shift(o.y, +1, 0) + o.z);
  FORM(x = o.S * o.y);
  FORM(x = o.S * (o.U * o.y));
  FORM(x = o.S * (adj(o.U) * o.y));
  // The link multiplies the two-spin half field before reconstruction, so it acts on two spins
  // instead of four; the g terms are reconstructed as they are. The next form swaps plus and minus
  // in every direction.
  FORM(x = spinReconstructDir0Minus(o.U0 * o.h0) + spinReconstructDir0Plus(o.g0) +
           spinReconstructDir1Minus(o.U1 * o.h1) + spinReconstructDir1Plus(o.g1) +
           spinReconstructDir2Minus(o.U2 * o.h2) + spinReconstructDir2Plus(o.g2) +
           spinReconstructDir3Minus(o.U3 * o.h3) + spinReconstructDir3Plus(o.g3));
  FORM(x = spinReconstructDir0Plus(o.U0 * o.h0) + spinReconstructDir0Minus(o.g0) +
           spinReconstructDir1Plus(o.U1 * o.h1) + spinReconstructDir1Minus(o.g1) +
           spinReconstructDir2Plus(o.U2 * o.h2) + spinReconstructDir2Minus(o.g2) +
           spinReconstructDir3Plus(o.U3 * o.h3) + spinReconstructDir3Minus(o.g3));
}

TEST(FormsSpinor, GammaForms) {
  const GammaConst<4, 15> G5;
  const Gamma G(6);
  FORM(x = GammaConst<4, 15>() * o.y);
  FORM(x = Gamma(6) * o.y);
  FORM(x = o.y + Gamma(6) * o.z);
  FORM(x = o.y - Gamma(6) * o.z);
  FORM(x += Gamma(6) * (o.a * timesI(o.y)));
  FORM(x -= Gamma(6) * (o.a * timesI(o.y)));
  FORM(x = o.a * o.y + GammaConst<4, 15>() * (o.b * timesI(o.z)));
  FORM(x = o.a * o.y - GammaConst<4, 15>() * (o.b * timesI(o.z)));
  FORM(x = o.a * o.y - o.b * (GammaConst<4, 15>() * o.z));
  FORM(x -= o.a * (o.y - GammaConst<4, 15>() * o.z));
  FORM(x += o.a * (o.y - GammaConst<4, 15>() * o.z));
  FORM(x = ((Real(2.0) * o.a) * o.b) * (o.y - GammaConst<4, 15>() * o.z));
  FORM(x = o.a * (o.y + GammaConst<4, 15>() * o.z));
  FORM(x -= o.a * (o.y + GammaConst<4, 15>() * o.z));
  FORM(x += o.a * (o.y + GammaConst<4, 15>() * o.z));
  // gamma5 is +1 on spins 0, 1 and -1 on spins 2, 3, so the first pair gets y + 0.5 (z + w + u -
  // v) and the second y + 0.5 (z + w - u + v).
  FORM(x = o.y + Real(0.5) * ((o.z + o.w) + GammaConst<4, 15>() * (o.u - o.v)));
  FORM(x = o.y + Real(0.5) * ((o.z + o.w) - GammaConst<4, 15>() * (o.u - o.v)));
  FORM(x = o.a * o.y - (Real(0.5) * o.b) * ((o.z + o.w) + GammaConst<4, 15>() * (o.u - o.v)));
  FORM(x = o.y + Real(0.5) * ((o.z - o.a * o.w) + GammaConst<4, 15>() * (o.b * o.u + o.v)));
  FORM(x = o.y + Real(0.5) * ((o.z - o.a * o.w) - GammaConst<4, 15>() * (o.b * o.u + o.v)));
  FORM(x = o.y + Real(0.5) * ((o.z - o.a * o.w) + GammaConst<4, 15>() * (o.u + o.b * o.v)));
  FORM(x = o.y + Real(0.5) * ((o.z - o.a * o.w) - GammaConst<4, 15>() * (o.u + o.b * o.v)));
  // Here 0.5 * b = 0.75, e = 0.25 and f = -0.5, so spins 0 and 1 get 0.75 y - 0.75 (z - 0.25 w -
  // 0.5 u + v). The forms after it flip the gamma5 sign and move f from u to v.
  FORM(x = o.a * o.y -
           (Real(0.5) * o.b) * ((o.z - o.e * o.w) + GammaConst<4, 15>() * (o.f * o.u + o.v)));
  FORM(x = o.a * o.y -
           (Real(0.5) * o.b) * ((o.z - o.e * o.w) - GammaConst<4, 15>() * (o.f * o.u + o.v)));
  FORM(x = o.a * o.y -
           (Real(0.5) * o.b) * ((o.z - o.e * o.w) + GammaConst<4, 15>() * (o.u + o.f * o.v)));
  FORM(x = o.a * o.y -
           (Real(0.5) * o.b) * ((o.z - o.e * o.w) - GammaConst<4, 15>() * (o.u + o.f * o.v)));

  // gamma5 twice is the identity, bit for bit; the table entry 15 is gamma5
  // and entry 0 the identity.
  Ops& o = ops();
  LatticeFermion x1 = G5 * o.y;
  LatticeFermion x2 = G5 * x1;
  EXPECT_TRUE(sameBits(x2, o.y));
  LatticeFermion x3 = Gamma(15) * o.y;
  EXPECT_TRUE(sameBits(x3, x1));
  LatticeFermion x4 = Gamma(0) * o.y;
  EXPECT_TRUE(sameBits(x4, o.y));
  // gamma5: spins 0, 1 copied, 2, 3 negated.
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 24; ++k) {
      ok = ok && word(x1.elem(i), k) == (k < 12 ? 1.0 : -1.0) * word(o.y.elem(i), k);
    }
  }
  EXPECT_TRUE(ok);
  // Every table entry squares to +-1 (Gamma(n)^2 = +-identity).
  for (int g = 0; g < 16; ++g) {
    LatticeFermion s1 = Gamma(g) * o.y;
    LatticeFermion s2 = Gamma(g) * s1;
    LatticeFermion plus(o.y);
    LatticeFermion minus = -o.y;
    // Each comparison covers the whole field, so an entry whose square had different signs on
    // different spins would match neither side.
    EXPECT_TRUE(sameBits(s2, plus) || sameBits(s2, minus)) << "Gamma(" << g << ")";
  }
  (void)G;
}

TEST(FormsSpinor, ChiralProjections) {
  FORM(x = chiralProjectPlus(o.y));
  FORM(x = chiralProjectMinus(o.y));
  // Each projector keeps two spins and zeroes the others, so x takes spins 0, 1 from y and spins
  // 2, 3 from z.
  FORM(x = chiralProjectPlus(o.y) + chiralProjectMinus(o.z));
  FORM(x = chiralProjectMinus(o.y) + chiralProjectPlus(o.z));
  FORM(x = chiralProjectPlus(o.y) - o.a * chiralProjectMinus(o.z));
  FORM(x = chiralProjectMinus(o.y) - o.a * chiralProjectPlus(o.z));
  FORM(x = (o.a * o.y + o.b * o.z) - chiralProjectPlus(o.w) - chiralProjectMinus(o.u));
  FORM(x = (o.a * o.y + o.b * o.z) - chiralProjectMinus(o.w) - chiralProjectPlus(o.u));
  FORM(x = (o.a * o.y + o.b * o.z) + o.e * chiralProjectPlus(o.w) - chiralProjectMinus(o.u));
  FORM(x = (o.a * o.y + o.b * o.z) + o.e * chiralProjectMinus(o.w) - chiralProjectPlus(o.u));
  FORM(x = (o.a * o.y + o.b * o.z) - chiralProjectMinus(o.w) + o.e * chiralProjectPlus(o.u));
  FORM(x = (o.a * o.y + o.b * o.z) - chiralProjectPlus(o.w) + o.e * chiralProjectMinus(o.u));
  FORM(x = o.y + chiralProjectPlus(o.z) + chiralProjectMinus(o.w));
  FORM(x = o.y + o.z + chiralProjectMinus(o.w) - chiralProjectMinus(o.u) + chiralProjectPlus(o.v) -
           chiralProjectPlus(o.t));
  FORM(x = o.a * o.y + o.b * o.z + o.w - chiralProjectPlus(o.u) - chiralProjectMinus(o.v));
  FORM(x = o.a * o.y + o.b * o.z + o.w + o.e * chiralProjectPlus(o.u) - chiralProjectMinus(o.v));
  FORM(x = o.a * o.y + o.b * o.z + o.w - chiralProjectPlus(o.u) + o.e * chiralProjectMinus(o.v));
  FORM(x = o.y - o.a * chiralProjectPlus(o.z) + chiralProjectMinus(o.w));
  FORM(x = o.y + chiralProjectPlus(o.z) - o.a * chiralProjectMinus(o.w));
  // Only the second pair is scaled: spins 0, 1 get y + z + w - u, while spins 2, 3 get y + z -
  // 0.75 (v - t).
  FORM(x = o.y + o.z + chiralProjectPlus(o.w) - chiralProjectPlus(o.u) -
           o.a * (chiralProjectMinus(o.v) - chiralProjectMinus(o.t)));
  FORM(x = o.y + o.z + chiralProjectMinus(o.w) - chiralProjectMinus(o.u) -
           o.a * (chiralProjectPlus(o.v) - chiralProjectPlus(o.t)));

  Ops& o = ops();
  LatticeFermion p = chiralProjectPlus(o.y);
  LatticeFermion s = chiralProjectPlus(o.y) + chiralProjectMinus(o.y);
  EXPECT_TRUE(sameBits(s, o.y)); // P+ y + P- y = y, exactly
  bool zeros = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 12; k < 24; ++k) {
      // The comparison accepts a zero of either sign, so a projector that multiplies by 0 passes
      // as well as one that stores 0.
      zeros = zeros && word(p.elem(i), k) == 0.0;
    }
  }
  EXPECT_TRUE(zeros);
}

TEST(FormsSpinor, MasksAndPokes) {
  FORM(x = where(o.m, o.y, o.sigma));
  FORM(x = where(o.m, o.y, o.z));
  FORM(x = where(o.n == Integer(2), o.y, o.z));
  FORM(x -= where(o.n == Integer(2), o.y, o.z));

  Ops& o = ops();
  LatticeFermion x = where(o.n == Integer(2), o.y, o.z);
  LatticeFermion xs;
  fill(xs, 5);
  // xs holds unrelated values before the masked assignment, so a write outside the even sites
  // shows up as a difference from keep.
  LatticeFermion keep(xs);
  xs[even] = where(o.n == Integer(2), o.y, o.z);
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const bool slice = o.n.elem(i).elem().elem().elem() == 2;
    ok = ok && sameBits(x.elem(i), slice ? o.y.elem(i) : o.z.elem(i));
    const bool inside = i >= even.start() && i <= even.end();
    ok = ok && sameBits(xs.elem(i), inside ? x.elem(i) : keep.elem(i));
  }
  EXPECT_TRUE(ok);

  // The same spinor at every site.
  LatticeFermion sc = o.sigma;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    ASSERT_TRUE(sameBits(sc.elem(i), o.sigma.elem()));
  }

  // pokeSpin changes spin component 2 only.
  LatticeFermion pk(o.y);
  pokeSpin(pk, o.col, 2);
  ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 24; ++k) {
      // k / 6 is the spin. Words 12 to 17 belong to spin 2 and map to words 0 to 5 of the colour
      // vector, so k = 15 must equal word 3 of col; the other words must still be those of y.
      const double want = (k / 6 == 2) ? word(o.col.elem(i), k - 12) : word(o.y.elem(i), k);
      ok = ok && word(pk.elem(i), k) == want;
    }
  }
  EXPECT_TRUE(ok);
  LatticeFermionF pkF;
  fill(pkF, 3);
  pokeSpin(pkF, o.colF, 1);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Word 7 is 6 * 1 + 1: spin 1, first colour, imaginary part, which is word 1 of the colour
    // vector.
    ASSERT_EQ(word(pkF.elem(i), 7), word(o.colF.elem(i), 1));
  }

  // x /= sqrt(4) halves every word exactly.
  Real four = 4.0;
  LatticeFermion hv(o.y);
  // sqrt(4) is exactly 2, and dividing by 2 or multiplying by 0.5 changes only the exponent, so
  // the comparison below needs no tolerance.
  hv /= sqrt(four);
  ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 24; ++k) {
      ok = ok && word(hv.elem(i), k) == 0.5 * word(o.y.elem(i), k);
    }
  }
  EXPECT_TRUE(ok);
}

} // namespace
