// Every form the program evaluates into complex fields, instantiated and
// evaluated, with the conventions that fix their values: which operand an
// inner product conjugates, trace forms equal to local inner products, the
// phase exp(+it), peek indices row first, colour contractions against the
// epsilon sum, mixed integer, real and complex arithmetic, and masks that
// drop the alternative not chosen.

#include "fenn/contract.h"
#include "fenn/gamma.h"

#include "forms_fixture.h"

#include <complex>

using namespace forms_test;

namespace {

// Evaluates traces, inner products, contractions, phases and masked arithmetic into complex
// fields, then compares chosen results with values found another way. The four tests share one
// operand set, made by ops() on first use, and copy a field before changing it. CFORM passes a
// statement on the destination x, with its text, to formCheck. The later checks read word 0 as the
// real and word 1 as the imaginary part; they demand equal bits or values where both sides should
// round alike, and use a tolerance where the order of operations differs.
struct Ops {
  LatticeComplex c1, c2, c3, c4;
  LatticeReal r[16];
  LatticeInteger J1, J2, J3, J4;
  LatticeBoolean b1, b2;
  LatticeColorMatrix U;
  LatticeColorVector v;
  LatticePropagator P1, P2, P3, P4, P5, P6, P7, P8;
  LatticeFermion F1, F2, F3;
  LatticeStaggeredPropagator X1, X2;
  LatticeStaggeredFermion Y1, Y2;
  LatticeSpinMatrix M;
  // The longest form below uses R[1] to R[16], so the array needs all 17 entries.
  Real R[17];
  Integer N1, N2;
  SpinMatrix S1, S2;
  Ops() {
    fill(c1, 1);
    fill(c2, 2);
    fill(c3, 3);
    fill(c4, 4);
    for (int k = 0; k < 16; ++k) {
      // The fill numbers 10 to 25 stay clear of 1 to 4 above and of those from 30 up below, so no
      // two filled operands share one.
      fill(r[k], 10 + k);
      r[k] += Real(2.0); // away from zero: divisors
    }
    // Coordinates start at 0: J1 to J3 run 0 to 3 and J4 runs 0 to 7, so forms weighted by them
    // vanish on some sites.
    J1 = Layout::latticeCoordinate(0);
    J2 = Layout::latticeCoordinate(1);
    J3 = Layout::latticeCoordinate(2);
    J4 = Layout::latticeCoordinate(3);
    // Over the whole lattice b1 holds on half the sites and b2 on three quarters, so each where()
    // built on them meets both alternatives.
    b1 = J4 < 4;
    b2 = J1 > 0;
    fill(U, 30);
    fill(v, 31);
    fill(P1, 32);
    fill(P2, 33);
    fill(P3, 34);
    fill(P4, 35);
    fill(P5, 36);
    fill(P6, 37);
    fill(P7, 38);
    fill(P8, 39);
    fill(F1, 40);
    fill(F2, 41);
    fill(F3, 42);
    fill(X1, 43);
    fill(X2, 44);
    fill(Y1, 45);
    fill(Y2, 46);
    fill(M, 47);
    for (int k = 0; k < 17; ++k) {
      // R[k] is 1 + k/8, exact in binary and never zero, so it can divide. Literals below depend
      // on it: R[3] is 1.375 and R[5] is 1.625.
      R[k] = 1.0 + 0.125 * k;
    }
    // As bounds on J1, which runs 0 to 3, the window 1 to 5 excludes only the sites with J1 = 0.
    N1 = 1;
    N2 = 5;
    fill(S1, 48);
    fill(S2, 49);
  }
};

Ops& ops() { return operands<Ops>(); }

// The capture is by reference, so forms can use locals of the test such as the Gamma objects and
// R.
#define CFORM(...) formCheck<ComplexSite>(#__VA_ARGS__, [&](auto&& x) { __VA_ARGS__; })

TEST(FormsComplex, TracesInnerProductsAndNorms) {
  Ops& o = ops();
  const Gamma Ga(1), Gb(2), Gc(4), Gd(8), Ge(15), Gf(3), Gn(5), Gm(10), Gk(6), Gl(9);
  const auto& R = o.R;
  CFORM(x = trace(o.P1 * o.P2));
  CFORM(x = trace(o.P1 * Gn));
  CFORM(x = trace(adj(o.P1) * Gn));
  CFORM(x = trace(o.P1 * ((Gn * o.P2) * Gm)));
  // Mathematically the same trace as the form above, but multiplied strictly from the left.
  CFORM(x = trace(((o.P1 * Gn) * o.P2) * Gm));
  CFORM(x = trace(((o.P1 * Gn) * o.P2) * Gm) + trace(((o.P3 * Gk) * o.P4) * Gl));
  CFORM(x = trace(((o.P1 * Gn) * o.P2) * Gm) - trace(((o.P3 * Gk) * o.P4) * Gl));
  CFORM(x -= R[1] * trace(((o.P1 * Gn) * o.P2) * Gm));
  CFORM(x = trace(((adj(o.P1) * Gn) * o.P2) * Gm));
  // The adjoint covers the product: adj(U P1) is adj(P1) adj(U), so U ends up between the two
  // propagators.
  CFORM(x = trace((adj(o.U * o.P1) * (o.P2 + Gn * o.P3)) * Gm));
  CFORM(x -= trace((adj(o.P1) * (o.P2 - Gn * o.P3)) * Gm));
  CFORM(x = R[1] * (((trace(((adj(o.P1) * Ga) * Gb) * o.P2) - trace((adj(o.P3) * Gc) * o.P4)) +
                     trace(((adj(o.P5) * Gd) * Ge) * o.P6)) +
                    trace((adj(o.P7) * Gf) * o.P8)));
  CFORM(x = localInnerProduct(o.P1, o.P2));
  CFORM(x = localInnerProduct(o.P1, Gn * o.P2));
  CFORM(x = trace(adj(o.P1) * ((Gn * o.P2) * Gm)));
  CFORM(x = localNorm2(o.P1));
  CFORM(x = trace(adj(o.X1) * o.X2));
  // The integer weight grows by one coordinate per form, first negated and then plain. The
  // parentheses finish the integer product before it meets the complex trace; its size is at most
  // 3 * 3 * 3 * 7 = 189.
  CFORM(x = (-o.J1) * trace(adj(o.X1) * o.X2));
  CFORM(x = ((-o.J1) * o.J2) * trace(adj(o.X1) * o.X2));
  CFORM(x = (((-o.J1) * o.J2) * o.J3) * trace(adj(o.X1) * o.X2));
  CFORM(x = ((((-o.J1) * o.J2) * o.J3) * o.J4) * trace(adj(o.X1) * o.X2));
  CFORM(x = (o.J1 * o.J2) * trace(adj(o.X1) * o.X2));
  CFORM(x = ((o.J1 * o.J2) * o.J3) * trace(adj(o.X1) * o.X2));
  CFORM(x = (((o.J1 * o.J2) * o.J3) * o.J4) * trace(adj(o.X1) * o.X2));
  CFORM(x = o.J1 * trace(o.X1 * adj(o.X2)));
  CFORM(x = localInnerProduct(o.Y1, o.Y2));
  CFORM(x = o.J1 * localInnerProduct(o.Y1, o.Y2));
  CFORM(x = (o.J1 * o.J2) * localInnerProduct(o.Y1, o.Y2));
  CFORM(x = ((o.J1 * o.J2) * o.J3) * localInnerProduct(o.Y1, o.Y2));
  CFORM(x = ((((-o.J1) * o.J2) * o.J3) * o.J4) * localInnerProduct(o.Y1, o.Y2));
  // R[1] * R[2] comes first here, so the coordinates are multiplied in as reals, unlike the
  // integer product of the form above.
  CFORM(x = (((((R[1] * R[2]) * o.J1) * o.J2) * o.J3) * o.J4) * localInnerProduct(o.Y1, o.Y2));

  // trace(adj(A) B) is localInnerProduct(A, B); the first operand is the
  // conjugated one.
  LatticeComplex t1 = trace(adj(o.P1) * o.P2);
  LatticeComplex t2 = localInnerProduct(o.P1, o.P2);
  // Equal bits are a stronger demand than closeness: both spellings must do the same operations in
  // the same order.
  EXPECT_TRUE(sameBits(t1, t2));
  Complex z = cmplx(Real(0.5), Real(0.75));
  LatticePropagator zP1 = z * o.P1;
  LatticePropagator zP2 = z * o.P2;
  LatticeComplex t3 = localInnerProduct(zP1, o.P2);
  LatticeComplex t4 = localInnerProduct(o.P1, zP2);
  // A factor z leaves the conjugated first operand as conj(z) and the second as z. With z = 0.5 +
  // 0.75i, mixing up the operands would flip the sign of the 0.75 terms.
  LatticeComplex w3 = conj(z) * t2;
  LatticeComplex w4 = z * t2;
  // On one side z is multiplied in before the sum and on the other after it, so the roundings
  // differ.
  EXPECT_LT(maxDiff(t3, w3), 1e-12);
  EXPECT_LT(maxDiff(t4, w4), 1e-12);
  // A norm has an imaginary part of exactly +0; so has a real assigned.
  LatticeComplex n = localNorm2(o.P1);
  LatticeComplex rr = R[3];
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Comparing with 0.0 also accepts -0.0, so the sign bit is tested separately.
    ASSERT_TRUE(word(n.elem(i), 1) == 0.0 && !std::signbit(word(n.elem(i), 1)));
    ASSERT_TRUE(word(rr.elem(i), 0) == 1.375 && word(rr.elem(i), 1) == 0.0 &&
                !std::signbit(word(rr.elem(i), 1)));
  }
  // The staggered sign product is formed in integers: K = -1 negates both
  // parts exactly.
  LatticeInteger one = 1;
  LatticeComplex s1 = (-one) * trace(adj(o.X1) * o.X2);
  LatticeComplex s2 = trace(adj(o.X1) * o.X2);
  LatticeComplex s3 = -s2;
  // Multiplying by -1 changes nothing but the sign, so the result must match plain negation bit
  // for bit.
  EXPECT_TRUE(sameBits(s1, s3));
}

TEST(FormsComplex, ContractionsWithMatricesAndPeeks) {
  Ops& o = ops();
  // A colour matrix and a spin matrix act on different indices, so U * S1 here and S1 * U in the
  // next form have the same meaning.
  CFORM(x = trace((o.U * o.S1) * adj(o.P1)));
  CFORM(x = trace((o.S1 * o.U) * adj(o.P1)) * trace(o.S2 * o.P2));
  // Each traceColor leaves a spin matrix, so the outer trace is over a product of four spin
  // matrices.
  CFORM(x = trace(((traceColor(adj(o.P1) * o.U) * o.S1) * traceColor(o.P2)) * o.S2));
  CFORM(x = -trace((((o.P1 * o.S1) * o.P2) * o.U) * o.S2));
  CFORM(x = -trace((((o.U * o.P1) * o.S1) * adj(o.P2)) * o.S2));
  CFORM(x = traceColor(o.U * traceSpin(o.P1)));
  CFORM(x = trace(o.S1 * traceColor(o.P1 * traceSpin(o.P2))));
  CFORM(x += trace(o.S1 * traceColor(o.P1 * traceSpin(o.P2))));
  CFORM(x += trace(o.S1 * traceColor(o.P1 * o.P2)));
  CFORM(x = trace(o.S1 * traceColor(o.P1 * traceSpin(o.P2))) +
            trace(o.S2 * traceColor(o.P3 * o.P4)));
  // M has no colour indices, so the spin trace alone already leaves a complex number.
  CFORM(x += traceSpin(o.S1 * o.M));
  CFORM(x = traceColor(peekSpin(o.P1, 1, 2) * peekSpin(o.P2, 3, 0)));
  // Contracts three colour matrices; the next form contracts three colour vectors, since peekSpin
  // of a fermion takes one index and leaves a vector.
  CFORM(x = colorContract(peekSpin(o.P1, 0, 1), peekSpin(o.P2, 2, 3), peekSpin(o.P3, 1, 1)));
  CFORM(x = colorContract(peekSpin(o.F1, 0), peekSpin(o.F2, 1), peekSpin(o.F3, 2)));
  CFORM(x += colorContract(peekSpin(o.F1, 0), peekSpin(o.F2, 1), peekSpin(o.F3, 2)));

  // The colour contraction of three vectors against the epsilon sum.
  using Cx = std::complex<double>;
  LatticeComplex cc = colorContract(peekSpin(o.F1, 0), peekSpin(o.F2, 1), peekSpin(o.F3, 3));
  double worst = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    auto at = [&](const LatticeFermion& f, int s, int a) {
      return Cx(word(f.elem(i), 6 * s + 2 * a), word(f.elem(i), 6 * s + 2 * a + 1));
    };
    Cx want = 0;
    // Each row is a permutation of the colours followed by its sign. The other 21 of the 27 index
    // triples repeat a colour and contribute nothing.
    const int perm[6][4] = {{0, 1, 2, 1},  {1, 2, 0, 1},  {2, 0, 1, 1},
                            {0, 2, 1, -1}, {2, 1, 0, -1}, {1, 0, 2, -1}};
    for (const auto& p : perm) {
      want += static_cast<double>(p[3]) * at(o.F1, 0, p[0]) * at(o.F2, 1, p[1]) * at(o.F3, 3, p[2]);
    }
    worst = std::max(worst, std::abs(Cx(word(cc.elem(i), 0), word(cc.elem(i), 1)) - want));
  }
  EXPECT_LT(worst, 1e-14);
}

TEST(FormsComplex, PhasesAndValuesFromReals) {
  Ops& o = ops();
  const auto& r = o.r;
  const auto& R = o.R;
  // The two angles come from different fields, so the result is not in general a pure phase and
  // the two parts must not be derived from one angle.
  CFORM(x = cmplx(cos(r[1]), sin(r[2])));
  CFORM(x += cmplx(cos(r[1]), sin(r[2])));
  CFORM(x *= cmplx(cos(R[1]), sin(R[2])));
  // The exponent is real, so this scales both parts by a positive weight; it reaches at most 1.125
  // * 3 = 3.375.
  CFORM(x *= exp(R[1] * o.J1));
  CFORM(x *= exp(-R[1]));
  CFORM(x = cmplx(r[1], r[2]));
  CFORM(x = cmplx(r[1], -r[2]));
  CFORM(x = cmplx((R[1] * r[1]) * r[2] - R[2], (R[3] * r[3]) * r[4]));

  // exp(+i t): t = 0 gives exactly 1 + 0i.
  LatticeReal t = 0.0;
  LatticeComplex ph = cmplx(cos(t), sin(t));
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    ASSERT_TRUE(word(ph.elem(i), 0) == 1.0 && word(ph.elem(i), 1) == 0.0);
  }
  LatticeComplex p2 = cmplx(cos(r[1]), sin(r[1]));
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const double th = word(r[1].elem(i), 0);
    // Exact equality: the field functions must return the same doubles as std::cos and std::sin.
    ASSERT_EQ(word(p2.elem(i), 0), std::cos(th));
    ASSERT_EQ(word(p2.elem(i), 1), std::sin(th));
  }
  // *= exp(-0) and /= 1 leave the field; /= divides each part.
  LatticeComplex keep(o.c1);
  Real zero_r = 0.0;
  Real one_r = 1.0;
  // exp(-0.0) is exactly 1, so neither this step nor the division rounds, and one bitwise
  // comparison covers both.
  keep *= exp(-zero_r);
  keep /= one_r;
  EXPECT_TRUE(sameBits(keep, o.c1));
  LatticeComplex dv(o.c1);
  dv /= R[5];
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // The quotient must be a true division. Multiplying by 1 / 1.625 would round twice, as that
    // reciprocal has no exact binary form.
    ASSERT_EQ(word(dv.elem(i), 0), word(o.c1.elem(i), 0) / 1.625);
    ASSERT_EQ(word(dv.elem(i), 1), word(o.c1.elem(i), 1) / 1.625);
  }
}

TEST(FormsComplex, ArithmeticPeeksAndMasks) {
  Ops& o = ops();
  const auto& r = o.r;
  const auto& R = o.R;
  CFORM(x = o.c1);
  CFORM(x += o.c1);
  CFORM(x -= o.c1);
  CFORM(x *= r[1]);
  CFORM(x = R[1]);
  CFORM(x *= R[1]);
  CFORM(x /= R[1]);
  CFORM(x = o.c1 * o.c2);
  CFORM(x += o.c1 * o.c2);
  CFORM(x -= o.c1 * o.c2);
  CFORM(x = adj(o.c1) * o.c2);
  CFORM(x += adj(o.c1) * o.c2);
  CFORM(x = adj(o.c1) * adj(o.c2) - adj(o.c3) * adj(o.c4));
  CFORM(x += o.c1 - o.c2);
  CFORM(x = ((o.c1 - (R[1] * R[2]) * o.c2) - R[3] * o.c3) + R[4] * o.c4);
  CFORM(x = R[1] * o.c1);
  CFORM(x += R[1] * o.c1);
  CFORM(x += (R[1] * R[2]) * o.c1);
  CFORM(x += ((R[1] * R[2]) * R[3]) * o.c1);
  CFORM(x = conj(o.c1));
  CFORM(x = peekColor(o.U, 0, 1));
  CFORM(x = peekColor(o.v, 2));
  CFORM(x = where(o.b1, o.c1, o.c2));
  // True for J1 from 1 to 3, false at J1 = 0.
  CFORM(x = where((o.J1 >= o.N1) && (o.J1 <= o.N2), o.c1, o.c2));
  CFORM(x = where(o.b1 && o.b2, adj(o.c1), o.c2));
  CFORM(x = where(o.b1 && o.b2, R[1] * adj(o.c1), o.c2));
  // The true branch is complex arithmetic over the real field r[7]; the false branch builds both
  // parts from nested real quotients. It reads r[1] to r[15] and R[1] to R[16], and its divisors
  // are why the r fields were moved away from zero.
  CFORM(
      x = where(
          o.b1,
          ((R[1] * r[1]) * o.c1 - o.c2 * cmplx((R[2] * r[2]) * r[3], (r[4] - R[3] * r[5]) * r[6])) /
              r[7],
          cmplx((r[8] / R[4]) * (R[5] - (r[9] / R[6]) * (R[7] - (R[8] * r[10]) / R[9])),
                (R[10] - (r[11] / R[11]) * (R[12] - (r[12] / R[13]) * (R[14] - r[13] / R[15]))) -
                    (r[14] * r[15]) / R[16])));
  CFORM(x = where(
            o.b1,
            ((r[1] - r[2]) * o.c1 +
             o.c2 * cmplx((R[1] * r[3]) * r[4], ((R[2] * r[5]) * (R[3] * r[6] + r[7])) * r[8])) /
                r[9],
            cmplx(R[4] - (r[10] * r[11]) / R[5],
                  ((-r[12]) / R[6]) * (R[7] - (r[13] / R[8]) * (R[9] - r[14] / R[10])))));
  // Here the scalar R[2] stands outside cmplx and so scales both parts of the false branch.
  CFORM(x = where(
            o.b1, (o.c1 - o.c2 * cmplx(r[1], (R[1] * r[2]) * r[3])) / r[4],
            R[2] * cmplx((R[3] + (r[5] / R[4]) * (R[5] - (r[6] / R[6]) * (R[7] - r[7] / R[8]))) +
                             (r[8] * r[9]) / R[9],
                         (r[10] / R[10]) * (R[11] - (r[11] / R[12]) * (R[13] - r[12] / R[14])))));

  // peekColor takes the row first.
  LatticeComplex pk = peekColor(o.U, 0, 1);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Element (0, 1) is at words 6 * 0 + 2 * 1 = 2 and 3; swapped indices would read words 6 and
    // 7.
    ASSERT_EQ(word(pk.elem(i), 0), word(o.U.elem(i), 2));
    ASSERT_EQ(word(pk.elem(i), 1), word(o.U.elem(i), 3));
  }
  // A mask false everywhere gives the second alternative, also where the
  // first divides by zero.
  LatticeBoolean never = false;
  LatticeReal zr = 0.0;
  // c1 / zr is infinite or not a number, so a blend such as mask * a + (1 - mask) * b would spoil
  // the result; only a real selection returns c2 unchanged.
  LatticeComplex safe = where(never, o.c1 / zr, o.c2);
  EXPECT_TRUE(sameBits(safe, o.c2));
}

} // namespace
