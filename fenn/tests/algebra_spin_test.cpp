// Spin projection and reconstruction against (1 +- gamma) psi, chiral
// halves, quark and colour contractions against brute-force epsilon sums,
// and component access and partial traces.

#include "algebra_fixture.h"

#include "fenn/components.h"
#include "fenn/contract.h"
#include "fenn/gamma.h"
#include "fenn/spin_project.h"

#include <functional>

using namespace Fenn;
using alg_test::cd;
using alg_test::sameValues;

namespace {

class SpinTest : public ::testing::Test {
protected:
  void SetUp() override { alg_test::useLattice({4, 4, 4, 4}); }
};

// reconstruct(project(psi)) = psi +- Gamma(2^mu) psi, for fields.
TEST_F(SpinTest, ReconstructedProjectionIsOnePlusMinusGamma) {
  LatticeFermion psi;
  alg_test::fill(psi, 1);
  // One projector: the direction, the sign of its gamma term, and the round trip through the half
  // spinor as a callable on fields.
  struct Case {
    int mu;
    int sign;
    std::function<LatticeFermion(const LatticeFermion&)> rp;
  };
  const Case cases[] = {
      {0, +1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir0Plus(spinProjectDir0Plus(x))); }},
      {0, -1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir0Minus(spinProjectDir0Minus(x))); }},
      {1, +1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir1Plus(spinProjectDir1Plus(x))); }},
      {1, -1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir1Minus(spinProjectDir1Minus(x))); }},
      {2, +1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir2Plus(spinProjectDir2Plus(x))); }},
      {2, -1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir2Minus(spinProjectDir2Minus(x))); }},
      {3, +1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir3Plus(spinProjectDir3Plus(x))); }},
      {3, -1, [](const LatticeFermion& x) { return LatticeFermion(spinReconstructDir3Minus(spinProjectDir3Minus(x))); }},
  };
  for (const Case& c : cases) {
    // Direction and sign in one number: 21 is direction 2 with plus, 19 direction 2 with minus,
    // and -1 direction 0 with minus.
    SCOPED_TRACE(c.mu * 10 + c.sign);
    // Bit mu alone selects the single gamma of that direction, so direction 2 uses Gamma(4).
    const Gamma g(1 << c.mu);
    LatticeFermion expect;
    if (c.sign > 0) {
      expect = psi + g * psi;
    } else {
      expect = psi - g * psi;
    }
    // Each gamma has one nonzero entry per row, so a component of psi +- g psi is one sum of two
    // words. The half-spinor route needs no further rounding, and the values can be compared
    // exactly.
    EXPECT_TRUE(sameValues(c.rp(psi), expect));
  }
}

// psi with only spin 0 set to e: the Dir0Plus projection is (e, 0) and its
// reconstruction (e, 0, 0, -i e).
TEST_F(SpinTest, SingleComponentProjection) {
  FermionSite psi(zero);
  alg_test::fillSite(psi.elem(0), 2, 0);
  const HalfFermionSite h = spinProjectDir0Plus(psi);
  EXPECT_TRUE(alg_test::sameBits(h.elem(0), psi.elem(0)));
  // In direction 0 the second half-spinor component is psi_1 + i psi_2, and both terms are zero
  // here.
  EXPECT_TRUE(alg_test::sameBits(h.elem(1), FermionSite(zero).elem(1)));
  const FermionSite r = spinReconstructDir0Plus(h);
  EXPECT_TRUE(alg_test::sameBits(r.elem(0), psi.elem(0)));
  EXPECT_TRUE(alg_test::sameBits(r.elem(3), timesMinusI(psi.elem(0))));
  // The gamma of direction 3 couples spin 0 with 2 and spin 1 with 3 by plain ones, so for the
  // plus sign the lower two spins are copies of the upper two.
  const FermionSite three = spinReconstructDir3Plus(spinProjectDir3Plus(psi));
  EXPECT_TRUE(alg_test::sameBits(three.elem(0), three.elem(2)));
  EXPECT_TRUE(alg_test::sameBits(three.elem(1), three.elem(3)));
}

TEST_F(SpinTest, ChiralHalvesAddUpExactly) {
  LatticeFermion psi;
  LatticePropagator p;
  alg_test::fill(psi, 3);
  alg_test::fill(p, 4);
  LatticeFermion sum = chiralProjectPlus(psi) + chiralProjectMinus(psi);
  LatticePropagator psum = chiralProjectMinus(p) + chiralProjectPlus(p);
  // One half is zero wherever the other holds psi, so the sum involves no rounding. It can still
  // change the sign of a zero, hence sameValues.
  EXPECT_TRUE(sameValues(sum, psi));
  EXPECT_TRUE(sameValues(psum, p));
  LatticeFermion plus = chiralProjectPlus(psi);
  LatticeFermion twice = chiralProjectPlus(plus);
  // Projecting again must change nothing, not even a sign bit.
  EXPECT_TRUE(alg_test::sameBits(plus, twice));
  // (1 + g5)/2 psi as a gamma product.
  LatticeFermion viaGamma = Real(0.5) * (psi + GammaConst<4, 15>() * psi);
  // With g5 = diag(1, 1, -1, -1), spins 0 and 1 give (x + x) / 2 = x, which is exact in binary,
  // and spins 2 and 3 give x - x = 0.
  EXPECT_TRUE(sameValues(plus, viaGamma));
}

// Brute force: quarkContractXX(A, B)(i, j) = sum eps(j,i1,i2) eps(i,j1,j2)
// A(i1,j1) B(i2,j2) over all index values.
int eps(int a, int b, int c) {
  // A repeated index gives 0. Three different values are a cyclic order of 0, 1, 2 exactly when b
  // follows a modulo 3: eps(1, 2, 0) is 1 and eps(0, 2, 1) is -1.
  if (a == b || b == c || a == c) {
    return 0;
  }
  return ((a + 1) % 3 == b) ? 1 : -1;
}
// The row indices of A and B go with j and their column indices with i, so the result is
// transposed relative to its operands. For given i and j, 4 of the 81 terms are nonzero.
cd qxx(const ColorMatrixSite& a, const ColorMatrixSite& b, int i, int j) {
  cd s = 0;
  for (int i1 = 0; i1 < 3; ++i1)
    for (int i2 = 0; i2 < 3; ++i2)
      for (int j1 = 0; j1 < 3; ++j1)
        for (int j2 = 0; j2 < 3; ++j2) {
          const int e = eps(j, i1, i2) * eps(i, j1, j2);
          if (e != 0) {
            s += double(e) * alg_test::word(a, 3 * i1 + j1) * alg_test::word(b, 3 * i2 + j2);
          }
        }
  return s;
}
// The colour matrix at spin (s, t), wrapped as a site object of its own, so that its word 3 * row
// + column is a colour element.
ColorMatrixSite element(const PropagatorSite& p, int s, int t) { return ColorMatrixSite(p.elem(s, t)); }

TEST_F(SpinTest, QuarkContractionsEqualBruteForce) {
  PropagatorSite p, q;
  alg_test::fillSite(p, 5, 0);
  alg_test::fillSite(q, 6, 0);
  using Pick = std::function<PropagatorSite(const PropagatorSite&, const PropagatorSite&)>;
  using Index = std::function<ColorMatrixSite(const PropagatorSite&, int, int, int)>;
  // f is the contraction under test; pi and qi pick the colour matrices of its first and second
  // operand for the free spins s and t and the summed spin k.
  struct Case {
    const char* name;
    Pick f;
    Index pi;
    Index qi;
  };
  // Number the spin indices 1 and 2 for the row and column of the first operand, 3 and 4 for those
  // of the second. The digits in a name are then the two indices set equal and summed, and the
  // other two are s and t in that order. For 14 this reads A(k, s) B(t, k).
  const Case cases[] = {
      {"12", [](const PropagatorSite& a, const PropagatorSite& b) { return quarkContract12(a, b); },
       [](const PropagatorSite& a, int, int, int k) { return element(a, k, k); },
       [](const PropagatorSite& b, int s, int t, int) { return element(b, s, t); }},
      {"13", [](const PropagatorSite& a, const PropagatorSite& b) { return quarkContract13(a, b); },
       [](const PropagatorSite& a, int s, int, int k) { return element(a, k, s); },
       [](const PropagatorSite& b, int, int t, int k) { return element(b, k, t); }},
      {"14", [](const PropagatorSite& a, const PropagatorSite& b) { return quarkContract14(a, b); },
       [](const PropagatorSite& a, int s, int, int k) { return element(a, k, s); },
       [](const PropagatorSite& b, int, int t, int k) { return element(b, t, k); }},
      {"24", [](const PropagatorSite& a, const PropagatorSite& b) { return quarkContract24(a, b); },
       [](const PropagatorSite& a, int s, int, int k) { return element(a, s, k); },
       [](const PropagatorSite& b, int, int t, int k) { return element(b, t, k); }},
  };
  for (const Case& c : cases) {
    const PropagatorSite r = c.f(p, q);
    double worst = 0;
    for (int s = 0; s < 4; ++s) {
      for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) {
            cd want = 0;
            for (int k = 0; k < 4; ++k) {
              // Spin and colour separate: for each k the two chosen colour matrices go through the
              // epsilon sum, and the results are added.
              want += qxx(c.pi(p, s, t, k), c.qi(q, s, t, k), i, j);
            }
            worst = std::max(worst, std::abs(alg_test::word(r.elem(s, t), 3 * i + j) - want));
          }
        }
      }
    }
    // The terms may be added in another order than in the brute-force sum, so the match is to
    // rounding and not to the bit.
    EXPECT_LT(worst, 1e-13) << c.name;
  }
  // Through expressions on fields, operands rotated by gammas first.
  LatticePropagator P, Q;
  alg_test::fill(P, 7);
  alg_test::fill(Q, 8);
  const Gamma g5(5), g10(10);
  LatticePropagator r = quarkContract13(P * g5, g10 * Q);
  // The free spins of contraction 12 are those of its second operand alone, so transposing the
  // result equals transposing Q first.
  LatticePropagator tq = transposeSpin(quarkContract12(P, Q));
  LatticePropagator qt = quarkContract12(P, transposeSpin(Q));
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    ok = ok && alg_test::sameBits(r.elem(i), quarkContract13(Multiply_arg_gamma5(P.elem(i)),
                                                             Multiply_gamma10_arg(Q.elem(i))));
  }
  EXPECT_TRUE(ok);
  EXPECT_TRUE(alg_test::sameBits(tq, qt));
}

TEST_F(SpinTest, DiquarkEdgeCases) {
  ColorMatrixSite a(zero), b(zero);
  alg_test::setWord(a, 1, 1.0);  // A(0,1) = 1
  alg_test::setWord(b, 8, 1.0);  // B(2,2) = 1
  // The one surviving term has i1, j1 = 0, 1 and i2, j2 = 2, 2, which forces i = 0 and j = 1. Its
  // sign is eps(1, 0, 2) * eps(0, 1, 2) = -1, at word 3 * 0 + 1 = 1.
  const ColorMatrixSite c = quarkContractXX(a, b);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(alg_test::word(c, k), cd(k == 1 ? -1 : 0)) << k;
  }
  ColorMatrixSite one(zero);
  for (int k : {0, 4, 8}) {
    alg_test::setWord(one, k, 1.0);
  }
  // For two unit matrices the sum becomes eps(j, a, b) eps(i, a, b) over a and b, which is 2 for i
  // = j and 0 otherwise.
  const ColorMatrixSite two = quarkContractXX(one, one);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(alg_test::word(two, k), cd(k % 4 == 0 ? 2 : 0)) << k;
  }
  ColorMatrixSite x, y;
  alg_test::fillSite(x, 9, 0);
  alg_test::fillSite(y, 10, 0);
  // Swapping the operands flips the sign of both epsilons, so the contraction is symmetric up to
  // rounding.
  EXPECT_LT(alg_test::maxDiff(quarkContractXX(x, y), quarkContractXX(y, x)), 1e-15);
}

// colorContract(A, B, C) = trace(A quarkContractXX(B, C)); three vectors
// against the epsilon sum.
TEST_F(SpinTest, ColourContractions) {
  LatticePropagator p1, p2, p3;
  alg_test::fill(p1, 11);
  alg_test::fill(p2, 12);
  alg_test::fill(p3, 13);
  LatticeComplex c = colorContract(peekSpin(p1, 0, 1), peekSpin(p2, 2, 3), peekSpin(p3, 1, 1));
  LatticeFermion f1, f2, f3;
  alg_test::fill(f1, 14);
  alg_test::fill(f2, 15);
  alg_test::fill(f3, 16);
  LatticeComplex v = colorContract(peekSpin(f1, 0), peekSpin(f2, 3), peekSpin(f3, 2));
  double worst = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const ColorMatrixSite a = element(p1.elem(i), 0, 1), b = element(p2.elem(i), 2, 3), m = element(p3.elem(i), 1, 1);
    cd want = 0;
    for (int r = 0; r < 3; ++r) {
      for (int s = 0; s < 3; ++s) {
        // The trace pairs A(r, s) with element (s, r) of the contraction, hence the exchanged
        // indices.
        want += alg_test::word(a, 3 * r + s) * qxx(b, m, s, r);
      }
    }
    worst = std::max(worst, std::abs(alg_test::word(c.elem(i), 0) - want));
    cd vw = 0;
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s)
        for (int t = 0; t < 3; ++t) {
          vw += double(eps(r, s, t)) * alg_test::word(f1.elem(i).elem(0), r) * alg_test::word(f2.elem(i).elem(3), s) *
                alg_test::word(f3.elem(i).elem(2), t);
        }
    worst = std::max(worst, std::abs(alg_test::word(v.elem(i), 0) - vw));
  }
  EXPECT_LT(worst, 1e-13);
  ColorMatrixSite one(zero);
  for (int k : {0, 4, 8}) {
    alg_test::setWord(one, k, 1.0);
  }
  // The contraction of two unit matrices is twice the unit matrix, and its trace is 2 * 3 = 6.
  EXPECT_EQ(alg_test::word(colorContract(one, one, one), 0), cd(6));
}

TEST_F(SpinTest, PeekReadsAndPokeWritesOneComponent) {
  LatticePropagator p, orig;
  LatticeColorMatrix u, uorig;
  LatticeFermion f, forig;
  alg_test::fill(p, 21);
  alg_test::fill(u, 22);
  alg_test::fill(f, 23);
  // Copies taken before the pokes, against which the untouched elements are compared below.
  orig = p;
  uorig = u;
  forig = f;
  LatticeColorMatrix value;
  alg_test::fill(value, 24);
  LatticeComplex z;
  alg_test::fill(z, 25);
  LatticeColorVector cv;
  alg_test::fill(cv, 26);
  pokeSpin(p, value, 1, 2);
  pokeColor(u, z, 2, 0);
  pokeSpin(f, cv, 3);
  LatticeColorMatrix back = peekSpin(p, 1, 2);
  LatticeComplex zback = peekColor(u, 2, 0);
  LatticeColorVector cvback = peekSpin(f, 3);
  EXPECT_TRUE(alg_test::sameBits(back, value));
  EXPECT_TRUE(alg_test::sameBits(zback, z));
  EXPECT_TRUE(alg_test::sameBits(cvback, cv));
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 16; ++k) {
      // Element (1, 2) of a 4x4 matrix stored row first is at 4 * 1 + 2 = 6, the one position
      // allowed to differ.
      ok = ok && (k == 6 || alg_test::sameBits(p.elem(i).F[k], orig.elem(i).F[k]));
    }
    for (int k = 0; k < 9; ++k) {
      // Here position 6 is colour element (2, 0), at 3 * 2 + 0.
      ok = ok && (k == 6 || alg_test::sameBits(u.elem(i).elem().F[k], uorig.elem(i).elem().F[k]));
    }
    // Stops before spin 3, which was poked.
    for (int k = 0; k < 3; ++k) {
      ok = ok && alg_test::sameBits(f.elem(i).F[k], forig.elem(i).F[k]);
    }
    // Row first: element (0, 1) is at position 1, (1, 0) at position 4.
    ok = ok && alg_test::sameBits(ColorMatrixSite(orig.elem(i).F[1]), LatticeColorMatrix(peekSpin(orig, 0, 1)).elem(i));
  }
  EXPECT_TRUE(ok);
  LatticeColorMatrix e10 = peekSpin(orig, 1, 0);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    EXPECT_TRUE(alg_test::sameBits(e10.elem(i), ColorMatrixSite(orig.elem(i).F[4])));
  }
  // Through a view only the sites of its subset change.
  LatticeColorMatrix w = uorig;
  pokeColor(w[even], z, 1, 1);
  LatticeComplex wb = peekColor(w, 1, 1);
  LatticeComplex ub = peekColor(uorig, 1, 1);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Membership is tested as a range of site indices, from the subset's start to its end
    // inclusive. Sites outside must still hold the element of the original field.
    const bool inEven = i >= even.start() && i <= even.end();
    EXPECT_TRUE(alg_test::sameBits(wb.elem(i), inEven ? z.elem(i) : ub.elem(i)));
  }
  // A lattice-wide spin matrix element.
  SpinMatrix s(zero);
  Complex one = cmplx(Real(1.5), Real(-2));
  pokeSpin(s, one, 3, 0);
  EXPECT_EQ(alg_test::word(s.elem().elem(3, 0), 0), cd(1.5, -2));
  // The transposed element stays zero, which would catch an exchange of row and column in
  // pokeSpin.
  EXPECT_EQ(alg_test::word(s.elem().elem(0, 3), 0), cd(0));
}

TEST_F(SpinTest, PartialTracesOuterProductsAndTranspose) {
  LatticePropagator a, b;
  alg_test::fill(a, 31);
  alg_test::fill(b, 32);
  LatticeSpinMatrix fused = traceColor(a * b);
  // Here the product is formed as a whole before the trace, while fused hands the product
  // expression to traceColor directly. The two may round differently, so a tolerance applies.
  LatticeSpinMatrix whole = traceColor(LatticePropagator(a * b));
  EXPECT_LT(alg_test::maxDiff(fused, whole), 1e-13);
  LatticeColorMatrix ts = traceSpin(a);
  LatticeFermion x, y;
  alg_test::fill(x, 33);
  alg_test::fill(y, 34);
  LatticeColorMatrix tso = traceSpin(outerProduct(x, y));
  // The second factor of an outer product enters conjugated, so a factor i on y comes out as -i.
  // The site loop checks this against cd(0, -1) * o.
  LatticeColorMatrix tsoI = traceSpin(outerProduct(x, timesI(y)));
  LatticePropagator outer = outerProduct(x, y);
  LatticeColorMatrix tsoWhole = traceSpin(outer);
  LatticePropagator tt = transposeSpin(LatticePropagator(transposeSpin(a)));
  EXPECT_TRUE(alg_test::sameBits(tt, a));
  double worst = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int c = 0; c < 9; ++c) {
      cd s = 0;
      for (int k = 0; k < 4; ++k) {
        s += alg_test::word(a.elem(i).elem(k, k), c);
      }
      worst = std::max(worst, std::abs(alg_test::word(ts.elem(i), c) - s));
      // Colour word c splits into row and column: c = 5 is row 1, column 2.
      const int r = c / 3, q = c % 3;
      cd o = 0;
      for (int k = 0; k < 4; ++k) {
        o += alg_test::word(x.elem(i).elem(k), r) * std::conj(alg_test::word(y.elem(i).elem(k), q));
      }
      worst = std::max(worst, std::abs(alg_test::word(tso.elem(i), c) - o));
      worst = std::max(worst, std::abs(alg_test::word(tsoI.elem(i), c) - cd(0, -1) * o));
    }
  }
  EXPECT_LT(worst, 1e-13);
  EXPECT_LT(alg_test::maxDiff(tso, tsoWhole), 1e-13);
  // A lattice-wide spin matrix times a spin-matrix field, traced over spin.
  SpinMatrix s;
  alg_test::fillSite(s.elem(), 35, 0);
  LatticeSpinMatrix k;
  alg_test::fill(k, 36);
  LatticeComplex tsm = traceSpin(s * k);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    cd want = 0;
    for (int r = 0; r < 4; ++r)
      for (int m = 0; m < 4; ++m) {
        // Trace of the product s k: element (r, m) of s meets (m, r) of k, each stored row first
        // in words of one complex number. The same s serves for all sites.
        want += alg_test::word(s.elem(), 4 * r + m) * alg_test::word(k.elem(i), 4 * m + r);
      }
    EXPECT_LT(std::abs(alg_test::word(tsm.elem(i), 0) - want), 1e-13);
  }
}

} // namespace
