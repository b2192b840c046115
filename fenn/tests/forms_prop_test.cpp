// Every form the program evaluates into propagator and spin-matrix fields,
// instantiated and evaluated, with the identities that fix their meaning:
// the quark contractions against a brute-force epsilon sum, the precision
// conversions (nearest-even rounding, overflow to infinity, exact
// widening), adjoints and transposes, selections and spin-element stores.

#include "fenn/contract.h"
#include "fenn/gamma.h"

#include "forms_fixture.h"

#include <complex>
#include <limits>

using namespace forms_test;

namespace {

// Evaluates propagator and spin-matrix expressions, then checks stores, selections, contractions
// and precision changes against values read from the operands. PFORM hands formCheck a statement
// on the destination P with its text. For the contractions, eps, el and diquark make a slow
// reference: el reads one element, diquark sums pairs of them over colour, and the test adds
// diquarks over the shared spin. A propagator site has 288 words: 16 blocks of 18, block 4 * s + t
// for spins (s, t), each a colour matrix. The operands from ops() are shared, so tests change
// copies.
struct Ops {
  LatticePropagator Q, Q1, Q2, Q3, Q4;
  // One propagator for the whole lattice, not a field: in products every site uses the same value.
  Propagator Qs;
  LatticePropagatorF QF;
  LatticeColorMatrix U;
  LatticeColorMatrixF UF;
  SpinMatrix S, S1, S2;
  LatticeSpinMatrix Sf, Sf1, Sf2;
  Real r, r1, r2;
  Complex z;
  LatticeComplex c, c1, c2;
  LatticeBoolean b;
  LatticeInteger I;
  Integer k;
  Ops() {
    fill(Q, 1);
    fill(Q1, 2);
    fill(Q2, 3);
    fill(Q3, 4);
    fill(Q4, 5);
    fill(Qs, 6);
    fill(QF, 7);
    fill(U, 8);
    fill(UF, 9);
    fill(S, 10);
    fill(S1, 11);
    fill(S2, 12);
    fill(Sf, 13);
    fill(Sf1, 14);
    fill(Sf2, 15);
    // The check of Sf = r compares the diagonal with the literal 0.75, so the two must change
    // together.
    r = 0.75;
    r1 = -1.25;
    r2 = 0.5;
    z = cmplx(Real(0.25), Real(-0.5));
    fill(c, 16);
    fill(c1, 17);
    fill(c2, 18);
    I = Layout::latticeCoordinate(3);
    // True on slices 0 to 2 of the eight in direction 3, while I == k picks the single slice 2.
    b = I < 3;
    k = 2;
  }
};

Ops& ops() { return operands<Ops>(); }

#define PFORM(...) formCheck<PropagatorSite>(#__VA_ARGS__, [&](auto&& P) { __VA_ARGS__; })

TEST(FormsProp, CopiesNumbersAndColourProducts) {
  Ops& o = ops();
  const Gamma Gn(5);
  PFORM(P = o.Q);
  PFORM(P += o.Q);
  // Each word is widened from float to double, which is exact.
  PFORM(P = o.QF);
  PFORM(P *= o.r);
  PFORM(P = o.Q * o.r);
  PFORM(P += o.r * o.Q);
  PFORM(P -= o.r * o.Q);
  PFORM(P = o.r1 * o.Q1 + o.r2 * o.Q2);
  PFORM(P = o.c * o.Q);
  PFORM(P = o.Q * o.c);
  PFORM(P += o.c * o.Q);
  PFORM(P = o.c * o.Q1 + o.Q2);
  // The scalar and the complex field are multiplied first, then the product scales the propagator.
  PFORM(P = (o.z * o.c) * o.Q);
  PFORM(P = o.U * o.Q);
  PFORM(P = adj(o.U) * o.Q);
  PFORM(P = adj(o.Q) * o.U);
  PFORM(P = (o.U * o.Q) * Gn);
  PFORM(P = o.S * (o.U * o.Q));
  // Both terms are subtracted: P - U Q1 - Q2.
  PFORM(P -= o.U * o.Q1 + o.Q2);
  PFORM(P = o.Q * o.S);
  PFORM(P += o.Q * o.S);
  PFORM(P = o.S * o.Q);
  PFORM(P = adj(o.S) * o.Q * o.S);
  // Sf differs from site to site, while S is one spin matrix used at every site.
  PFORM(P = (o.Sf * o.Q) * adj(o.S));
  // The spin trace leaves a colour matrix; multiplied by a spin matrix it has both kinds of index
  // again and fits a propagator.
  PFORM(P += traceSpin(o.Q) * o.S);
  PFORM(P = (o.Q1 * Gn) * o.Q2);
  PFORM(P = (adj(o.Q1) * Gn) * o.Q2);
  PFORM(P = (o.Q1 * Gn) * o.Qs);
  formCheck<PropagatorFSite>("PF = QF", [&](auto&& PF) { PF = o.QF; });
  formCheck<PropagatorFSite>("PF = Q", [&](auto&& PF) { PF = o.Q; });
}

TEST(FormsProp, GammaAdjointAndContractionForms) {
  Ops& o = ops();
  const Gamma Gn(5);
  const Gamma Gm(10);
  PFORM(P = Gn * o.Q);
  PFORM(P = o.Q * Gn);
  PFORM(P += Gn * o.Q);
  PFORM(P = (Gn * o.Q) * Gm);
  PFORM(P = Gn * (Gm * o.Q));
  // The minus sign applies to the finished gamma product, as in the two forms after it.
  PFORM(P = -(Gn * o.Q));
  PFORM(P = -(Gn * (Gm * o.Q)));
  PFORM(P = -((Gn * o.Q) * Gm));
  PFORM(P = (Gn * adj(o.Q)) * Gm);
  PFORM(P = (adj(o.Q) * Gn) * Gm);
  // The adjoint of a product reverses it: this is adj(Gm) adj(Q) adj(Gn).
  PFORM(P = adj((Gn * o.Q) * Gm));
  PFORM(P = o.r * (Gn * o.Q));
  PFORM(P += o.r * (Gn * o.Q));
  PFORM(P = (o.c1 * o.Q1 - o.c2 * o.Q2) * Gn);
  PFORM(P = adj(o.Q));
  PFORM(P = transpose(o.Q));
  PFORM(P = -o.Q);
  PFORM(P = o.Q1 - o.Q2);
  PFORM(P = quarkContract13(o.Q1, o.Q2));
  PFORM(P = quarkContract14(o.Q1, o.Q2));
  PFORM(P = quarkContract24(o.Q1, o.Q2));
  PFORM(P += quarkContract14(o.Q1, o.Q2));
  PFORM(P += transposeSpin(quarkContract12(o.Q1, o.Q2)));
  PFORM(P -= transposeSpin(quarkContract12(o.Q1, o.Q2)));
  // Both contractions are added to each other first and the result then to P, which fixes the
  // rounding.
  PFORM(P += transposeSpin(quarkContract12(o.Q1, o.Q2)) + quarkContract24(o.Q3, o.Q4));
  PFORM(P += quarkContract13(o.Q1, o.Q2) + transposeSpin(quarkContract12(o.Q3, o.Q4)));
  PFORM(P -= quarkContract13(o.Q1, o.Q2) + transposeSpin(quarkContract12(o.Q3, o.Q4)));
  PFORM(P += quarkContract14(o.Q1, o.Q2) + quarkContract13(o.Q3, o.Q4));
  PFORM(P = -quarkContract14(o.Q1, o.Q2));
  PFORM(P += o.S * quarkContract24(o.Q1, o.Q2));
  // The arguments are themselves products, so the contraction has to take expressions as well as
  // plain fields.
  PFORM(P = quarkContract13(o.Q1 * Gn, Gm * o.Q2));
  PFORM(P = quarkContract13(o.Q1 * o.S1, o.S2 * o.Q2));
  // One field serves as both operands.
  PFORM(P = quarkContract13(o.Q1, o.Q1));
}

TEST(FormsProp, SelectionsAndStores) {
  Ops& o = ops();
  const Gamma Gn(5);
  PFORM(P = where(o.I == o.k, o.Q1, o.Q2));
  PFORM(P = where(o.b, o.c * o.Q1, o.Q2));
  // The destination is a spin matrix, so PFORM does not fit.
  formCheck<SpinMatrixSite>("Sf = where(I == k, G(n) Sf1, Sf2)",
                            [&](auto&& Sf) { Sf = where(o.I == o.k, Gn * o.Sf1, o.Sf2); });
  formCheck<SpinMatrixSite>("Sf = r", [&](auto&& Sf) { Sf = o.r; });

  LatticePropagator P(o.Q);
  // Spins (1, 2) are block 1 * 4 + 2 = 6; the stores below hit block 12 for (3, 0), block 9 for
  // (2, 1) and, in the spin matrix, entry 7 for (1, 3).
  pokeSpin(P, o.U, 1, 2);
  LatticePropagatorF PF(o.QF);
  pokeSpin(PF, o.UF, 3, 0);
  LatticePropagator P2(o.Q);
  pokeSpin(P2, peekSpin(o.Q1, 0, 3), 2, 1);
  LatticeSpinMatrix Sf(o.Sf);
  pokeSpin(Sf, o.c, 1, 3);
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int s = 0; s < 16; ++s) {
      for (int w = 0; w < 18; ++w) {
        const int at = s * 18 + w;
        const double want1 = (s == 6) ? word(o.U.elem(i), w) : word(o.Q.elem(i), at);
        const double wantF = (s == 12) ? word(o.UF.elem(i), w) : word(o.QF.elem(i), at);
        // The source is spins (0, 3) of Q1, block 3, whose words start at 3 * 18 = 54.
        const double want2 = (s == 9) ? word(o.Q1.elem(i), 3 * 18 + w) : word(o.Q.elem(i), at);
        ok = ok && word(P.elem(i), at) == want1 && word(PF.elem(i), at) == wantF &&
             word(P2.elem(i), at) == want2;
      }
      for (int w = 0; w < 2; ++w) {
        // A spin matrix has two words per entry instead of a colour matrix, so entry s starts at
        // word 2 * s.
        const double want = (s == 7) ? word(o.c.elem(i), w) : word(o.Sf.elem(i), 2 * s + w);
        ok = ok && word(Sf.elem(i), 2 * s + w) == want;
      }
    }
  }
  EXPECT_TRUE(ok);

  // Sf = r: (r, 0) on the diagonal, zeros elsewhere.
  LatticeSpinMatrix D = o.r;
  for (int s = 0; s < 16; ++s) {
    // Diagonal entries are 4s + s = 5s, so 0, 5, 10 and 15 pass the test.
    EXPECT_EQ(word(D.elem(0), 2 * s), (s % 5 == 0) ? 0.75 : 0.0);
    EXPECT_EQ(word(D.elem(0), 2 * s + 1), 0.0);
  }
  // where takes whole sites from one alternative.
  LatticePropagator W = where(o.I == o.k, o.Q1, o.Q2);
  ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // The literal 2 is the value of o.k, the slice that takes Q1.
    ok = ok &&
         sameBits(W.elem(i), o.I.elem(i).elem().elem().elem() == 2 ? o.Q1.elem(i) : o.Q2.elem(i));
  }
  EXPECT_TRUE(ok);
}

// ---- quark contractions against the epsilon sum ----------------------------------

using Cx = std::complex<double>;

// Sign of the colour permutation (i, j, k) for indices 0 to 2: 1 if even, -1 if odd, 0 if any two
// are equal.
int eps(int i, int j, int k) {
  if (i == j || j == k || i == k) {
    return 0;
  }
  // With all three distinct, i and j fix k, so it is enough to ask whether j follows i cyclically:
  // (0, 2, 1) fails, since 1 is not 2, and gives -1.
  return ((i + 1) % 3 == j) ? 1 : -1; // (0,1,2), (1,2,0), (2,0,1) are even
}

// Element (s, t), colour (a, b) of a propagator site.
Cx el(const PropagatorSite& p, int s, int t, int a, int b) {
  // For spins (1, 2) and colours (2, 0): 6 * 18 + 6 * 2 = 120, so the element is words 120 and
  // 121.
  const int at = (s * 4 + t) * 18 + (a * 3 + b) * 2;
  return Cx(word(p, at), word(p, at + 1));
}

// C(i, j) = sum eps(j, i1, i2) eps(i, j1, j2) A(i1, j1) B(i2, j2).
Cx diquark(const PropagatorSite& P, int ps, int pt, const PropagatorSite& Q, int qs, int qt, int i,
           int j) {
  Cx sum = 0;
  for (int i1 = 0; i1 < 3; ++i1) {
    for (int i2 = 0; i2 < 3; ++i2) {
      for (int j1 = 0; j1 < 3; ++j1) {
        for (int j2 = 0; j2 < 3; ++j2) {
          // The sign is nonzero only if i1 and i2 are the two colours other than j, and j1 and j2
          // the two other than i. That leaves 4 of the 81 terms. Note that j goes with the row
          // colours and i with the columns.
          const int e = eps(j, i1, i2) * eps(i, j1, j2);
          if (e != 0) {
            sum += static_cast<double>(e) * el(P, ps, pt, i1, j1) * el(Q, qs, qt, i2, j2);
          }
        }
      }
    }
  }
  return sum;
}

TEST(FormsProp, QuarkContractionsMatchTheEpsilonSum) {
  Ops& o = ops();
  LatticePropagator R12 = quarkContract12(o.Q1, o.Q2);
  LatticePropagator T12 = transposeSpin(quarkContract12(o.Q1, o.Q2));
  LatticePropagator R13 = quarkContract13(o.Q1, o.Q2);
  LatticePropagator R14 = quarkContract14(o.Q1, o.Q2);
  LatticePropagator R24 = quarkContract24(o.Q1, o.Q2);
  double worst = 0;
  // The reference is costly, up to 144 elements times 20 diquark sums per site, so only every
  // seventh site is compared.
  for (int i = 0; i < Layout::sitesOnNode(); i += 7) {
    const PropagatorSite& P = o.Q1.elem(i);
    const PropagatorSite& Q = o.Q2.elem(i);
    for (int s = 0; s < 4; ++s) {
      for (int t = 0; t < 4; ++t) {
        for (int a = 0; a < 3; ++a) {
          for (int b = 0; b < 3; ++b) {
            Cx w12 = 0;
            Cx w13 = 0;
            Cx w14 = 0;
            Cx w24 = 0;
            Cx wt = 0;
            for (int k = 0; k < 4; ++k) {
              // Number the spin indices as first and second of P, then first and second of Q: the
              // two digits in each contraction's name are the positions that share the summed k.
              // Here both belong to P, and s and t are left to Q.
              w12 += diquark(P, k, k, Q, s, t, a, b);
              // As w12 with s and t exchanged, which is what transposeSpin must do to the result.
              wt += diquark(P, k, k, Q, t, s, a, b);
              w13 += diquark(P, k, s, Q, k, t, a, b);
              w14 += diquark(P, k, s, Q, t, k, a, b);
              w24 += diquark(P, s, k, Q, t, k, a, b);
            }
            worst = std::max({worst, std::abs(el(R12.elem(i), s, t, a, b) - w12),
                              std::abs(el(T12.elem(i), s, t, a, b) - wt),
                              std::abs(el(R13.elem(i), s, t, a, b) - w13),
                              std::abs(el(R14.elem(i), s, t, a, b) - w14),
                              std::abs(el(R24.elem(i), s, t, a, b) - w24)});
          }
        }
      }
    }
  }
  // Each element adds 16 products, four spins times four colour terms, possibly in another order
  // than the library, so small rounding differences are allowed.
  EXPECT_LT(worst, 1e-13);
  // P += A + B adds the finished sum.
  LatticePropagator acc(o.Q);
  acc += quarkContract14(o.Q1, o.Q2) + quarkContract13(o.Q3, o.Q4);
  LatticePropagator sum2 = quarkContract14(o.Q1, o.Q2) + quarkContract13(o.Q3, o.Q4);
  LatticePropagator want = o.Q + sum2;
  // Q + (A + B) and (Q + A) + B can differ in the last bit, so the bitwise comparison detects an
  // evaluation that adds the terms one at a time.
  EXPECT_TRUE(sameBits(acc, want));
}

// ---- precision ---------------------------------------------------------------

TEST(FormsProp, PrecisionConversionRoundsToNearestEvenAndOverflows) {
  Ops& o = ops();
  LatticePropagator Q(o.Q);
  // The largest float is just below 2^128, so rounding to nearest gives an infinity.
  const double big = std::ldexp(1.0, 128);             // beyond the largest float
  // Floats just above 1 are 2^-23 apart, so 2^-24 is exactly half a step.
  const double tieDown = 1.0 + std::ldexp(1.0, -24);   // halfway: to 1 (even)
  // Lies midway between 1 + 2^-23 and 1 + 2^-22. The last mantissa bit is odd in the first and
  // even in the second, so the tie goes up; cutting off the extra bits would give the first.
  const double tieUp = 1.0 + 3 * std::ldexp(1.0, -24); // halfway: to 1 + 2^-22 (even)
  // 1e-50 is below half the smallest subnormal float, about 1.4e-45, and so becomes 0.
  const double vals[] = {1.0 / 3.0, big, -big, tieDown, tieUp, -tieUp, 1e-50, -0.0};
  for (int w = 0; w < 8; ++w) {
    kern_test::setWord(Q.elem(0), w, vals[w]);
  }
  LatticePropagatorF PF = Q;
  EXPECT_EQ(word(PF.elem(0), 0), 0.3333333432674408);
  EXPECT_EQ(word(PF.elem(0), 1), std::numeric_limits<double>::infinity());
  EXPECT_EQ(word(PF.elem(0), 2), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(word(PF.elem(0), 3), 1.0);
  EXPECT_EQ(word(PF.elem(0), 4), 1.0 + std::ldexp(1.0, -22));
  EXPECT_EQ(word(PF.elem(0), 5), -(1.0 + std::ldexp(1.0, -22)));
  EXPECT_EQ(word(PF.elem(0), 6), 0.0);
  // An equality test cannot tell -0.0 from 0.0, so the sign bit is read instead.
  EXPECT_TRUE(std::signbit(word(PF.elem(0), 7)));
  // Widening is exact: back and forth gives the rounded values.
  LatticePropagator back = PF;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Starts after the eight planted words. The stride 37 is two blocks plus one word, so the
    // eight samples per site fall at different positions within their blocks.
    for (int w = 8; w < 288; w += 37) {
      ASSERT_EQ(word(back.elem(i), w), static_cast<double>(static_cast<float>(word(Q.elem(i), w))));
    }
  }
}

} // namespace
