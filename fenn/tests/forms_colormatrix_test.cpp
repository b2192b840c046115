// Every form the program evaluates into colour-matrix fields, instantiated
// and evaluated, with the rules that fix their values: forms reading their
// own destination see the old matrix, factors of i only swap words and
// signs, m += s touches the diagonal real parts only, masks and phases,
// element stores, and the single-precision rounding.

#include "forms_fixture.h"

using namespace forms_test;

namespace {

// Builds sums, products, traces, peeks and pokes into colour-matrix fields and checks chosen
// results word by word. ops() constructs one Ops on first use and returns the same object to each
// of the three tests, so a test that wants to change a field takes a copy first. MFORM and MPOKE
// hand formCheck a statement on the destination m together with its text. The hand-written checks
// read sites through word(): a colour matrix has 18 words, with element (row, column) at 6 * row +
// 2 * column, real part first.
struct Ops {
  LatticeColorMatrix a, b, e, f, g, h, p, q, r, t, w;
  LatticeColorMatrixF aF;
  Real s, s1, s2;
  Complex z, z1, z2;
  Integer j1, j2, kk;
  LatticeComplex c, c0, c1, c2;
  LatticeReal x, y;
  LatticeInteger n;
  LatticePropagator P;
  LatticePropagatorF PF;
  LatticeStaggeredPropagator SP;
  LatticeStaggeredPropagatorF SPF;
  LatticeColorVector v;
  LatticeColorVectorF vF;
  LatticeFermion psi, chi;
  LatticeStaggeredFermion eta, xi;
  Ops() {
    fill(a, 1);
    fill(b, 2);
    fill(e, 3);
    fill(f, 4);
    fill(g, 5);
    fill(h, 6);
    fill(p, 7);
    fill(q, 8);
    fill(r, 9);
    fill(t, 10);
    fill(w, 11);
    fill(aF, 12);
    // These are exact binary fractions, so s1 / s2 is exactly -3 and the edge-case test can
    // compare against the literal 0.75.
    s = 0.75;
    s1 = 1.5;
    s2 = -0.5;
    z = cmplx(Real(0.5), Real(0.25));
    z1 = cmplx(Real(-1.0), Real(0.0));
    z2 = cmplx(Real(0.0), Real(1.0));
    // where() takes j1 or z1 on the slice n == kk and j2 or z2 elsewhere; on the shared lattice
    // direction 3 has 8 sites, so kk = 7 is its last slice.
    j1 = -1;
    j2 = 1;
    kk = 7;
    fill(c, 13);
    fill(c0, 14);
    fill(c1, 15);
    fill(c2, 16);
    fill(x, 17);
    fill(y, 18);
    n = Layout::latticeCoordinate(3);
    fill(P, 19);
    fill(PF, 20);
    fill(SP, 21);
    fill(SPF, 22);
    fill(v, 23);
    fill(vF, 24);
    fill(psi, 25);
    fill(chi, 26);
    fill(eta, 27);
    fill(xi, 28);
  }
};

// Ops lives in an unnamed namespace, so this instantiation of operands has its own static pointer,
// apart from those of the other catalogues that also name their struct Ops.
Ops& ops() { return operands<Ops>(); }

// The lambda parameter is auto&&, so the same statement can compile for more than one destination
// type. Forms have to call their destination m.
#define MFORM(...) formCheck<ColorMatrixSite>(#__VA_ARGS__, [&](auto&& m) { __VA_ARGS__; })
// Sets the second and third template arguments of formCheck to false instead of leaving the
// defaults. It serves pokeColor, which stores one element and keeps the other 16 words.
#define MPOKE(...) formCheck<ColorMatrixSite, false, false>(#__VA_ARGS__, [&](auto&& m) { __VA_ARGS__; })

TEST(FormsColorMatrix, CopiesScalarsAdjointsAndSums) {
  Ops& o = ops();
  MFORM(m = o.a);
  // MFORM fixes the destination to ColorMatrixSite, so single-precision destinations call
  // formCheck directly.
  formCheck<ColorMatrixFSite>("mF = a", [&](auto&& mF) { mF = o.a; });
  MFORM(m = o.aF);
  formCheck<ColorMatrixFSite>("mF = aF", [&](auto&& mF) { mF = o.aF; });
  MFORM(m = transpose(o.a));
  MFORM(m = o.s);
  MFORM(m = cmplx(Real(1.0), o.x));
  MFORM(m = trace(o.a));
  MFORM(m = (o.s1 / o.s2) * trace(o.a));
  MFORM(m = adj(o.a));
  MFORM(m = conj(transpose(o.a)));
  MFORM(m = timesI(o.a));
  MFORM(m = timesMinusI(o.a));
  MFORM(m -= adj(o.a));
  MFORM(m -= timesI(o.a));
  MFORM(m += o.a);
  MFORM(m -= o.a);
  // Element (i, j) reads both (i, j) and (j, i) of the same operand; the sum is Hermitian, while
  // adj(a) - a below is anti-Hermitian.
  MFORM(m = o.a + adj(o.a));
  MFORM(m += o.a + adj(o.a));
  MFORM(m = adj(o.a) - o.a);
  MFORM(m += o.s);
  MFORM(m *= o.s);
  // (x + iy)(0.5 + 0.25i) is (0.5x - 0.25y) + i(0.25x + 0.5y), so both old words are needed before
  // either is overwritten.
  MFORM(m *= o.z);
  MFORM(m *= o.n);
  MFORM(m *= o.s1 / o.s2);
  MFORM(m = o.a * o.s);
  MFORM(m += o.a * o.s);
  MFORM(m += o.s * o.a);
  MFORM(m -= o.s * o.a);
  MFORM(m = o.s1 * o.a + o.s2 * o.b);
  MFORM(m = o.a * o.c);
  MFORM(m += o.a * o.c);
  MFORM(m += o.c * o.a);
  MFORM(m *= where(o.n == o.kk, o.j1, o.j2));
  MFORM(m *= where(o.n == o.kk, o.z1, o.z2));
  MFORM(m *= cmplx(cos(o.s), sin(o.s)));
}

TEST(FormsColorMatrix, ProductsPolynomialsTracesAndPeeks) {
  Ops& o = ops();
  MFORM(m = o.a * o.b);
  MFORM(m += o.a * o.b);
  MFORM(m -= o.a * o.b);
  MFORM(m = o.a * adj(o.b));
  MFORM(m += o.a * adj(o.b));
  MFORM(m = adj(o.a) * o.b);
  MFORM(m += adj(o.a) * o.b);
  MFORM(m -= adj(o.a) * o.b);
  MFORM(m = adj(o.a) * adj(o.b));
  // The grouping is part of the form: (a b) e and a (b e) agree in exact arithmetic but round
  // differently.
  MFORM(m = (o.a * o.b) * o.e);
  MFORM(m = (o.a * o.b) * adj(o.e));
  MFORM(m += (o.a * o.b) * adj(o.e));
  MFORM(m = (adj(o.a) * o.b) * o.e);
  MFORM(m = (o.a * adj(o.b)) * o.e);
  MFORM(m = ((adj(o.a) * adj(o.b)) * o.e) * o.f);
  MFORM(m = (o.s * o.a) * adj(o.b));
  // The polynomial c0 + c1 a + c2 b appears left of a factor, alone and right of a factor, since
  // matrix products do not commute.
  MFORM(m = ((o.c0 + o.c1 * o.a) + o.c2 * o.b) * o.e);
  MFORM(m = (o.c0 + o.c1 * o.a) + o.c2 * o.b);
  MFORM(m = o.e * ((o.c0 + o.c1 * o.a) + o.c2 * o.b));
  // The two traceMultiply results are the weights of q and w.
  MFORM(m = ((o.c1 * o.a + o.c2 * (o.b * o.e + o.f * o.g)) + traceMultiply(o.h, o.p) * o.q) +
            traceMultiply(o.r, o.t) * o.w);
  MFORM(m = o.s * traceSpin(outerProduct(o.psi, o.chi)));
  MFORM(m = (o.s1 * o.s2) * traceSpin(outerProduct(o.eta, o.xi)));
  MFORM(m = peekSpin(o.P, 1, 2));
  formCheck<ColorMatrixFSite>("mF = peekSpin(PF, 3, 0)",
                              [&](auto&& mF) { mF = peekSpin(o.PF, 3, 0); });
  MFORM(m = peekSpin(o.SP, 0, 0));
  formCheck<ColorMatrixFSite>("mF = peekSpin(SPF, 0, 0)",
                              [&](auto&& mF) { mF = peekSpin(o.SPF, 0, 0); });
  MPOKE(pokeColor(m, o.c, 0, 1));
  MPOKE(pokeColor(m, cmplx(o.x, o.y), 1, 1));
  MPOKE(pokeColor(m, cmplx(-o.x, o.y), 2, 0));
  MPOKE(pokeColor(m, cmplx(o.x, -o.y), 0, 2));
  MPOKE(pokeColor(m, cmplx(cos(o.x), sin(o.x)), 0, 0));
  // cos - i sin is the conjugate of the phase stored by the previous form.
  MPOKE(pokeColor(m, cmplx(cos(o.x), -sin(o.x)), 2, 2));
  MPOKE(pokeColor(m, peekColor(o.v, 1), 1, 0));
  formCheck<ColorMatrixFSite, false, false>("pokeColor(mF, peekColor(vF, 2), 2, 1)",
                              [&](auto&& mF) { pokeColor(mF, peekColor(o.vF, 2), 2, 1); });

  // The spin trace of an outer product: sum over s of psi(s, i) conj(chi(s, j)).
  LatticeColorMatrix sp = traceSpin(outerProduct(o.psi, o.chi));
  double worst = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int ci = 0; ci < 3; ++ci) {
      for (int cj = 0; cj < 3; ++cj) {
        double re = 0, im = 0;
        for (int s = 0; s < 4; ++s) {
          // Fermion words run 6 * spin + 2 * colour + part: spin 2, colour 1, imaginary is word 15
          // of 24.
          const double ar = word(o.psi.elem(i), 6 * s + 2 * ci),
                       ai = word(o.psi.elem(i), 6 * s + 2 * ci + 1);
          // Negating the imaginary word conjugates chi here, so the two sums below are a plain
          // complex product.
          const double br = word(o.chi.elem(i), 6 * s + 2 * cj),
                       bi = -word(o.chi.elem(i), 6 * s + 2 * cj + 1);
          re += ar * br - ai * bi;
          im += ar * bi + ai * br;
        }
        worst = std::max({worst, std::fabs(word(sp.elem(i), 6 * ci + 2 * cj) - re),
                          std::fabs(word(sp.elem(i), 6 * ci + 2 * cj + 1) - im)});
      }
    }
  }
  // The library may add the four spin terms in another order, hence a tolerance and not equality.
  EXPECT_LT(worst, 1e-14);
}

TEST(FormsColorMatrix, StatedEdgeCases) {
  Ops& o = ops();
  // m = s with s = 1: the unit matrix; m += s on zero: s on the diagonal
  // real parts only.
  LatticeColorMatrix u1 = Real(1.0);
  LatticeColorMatrix z0 = zero;
  z0 += o.s;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 18; ++k) {
      // The real part of diagonal element (i, i) is word 6i + 2i = 8i, that is 0, 8 and 16.
      const bool diagRe = k % 8 == 0;
      ASSERT_EQ(word(u1.elem(i), k), diagRe ? 1.0 : 0.0);
      ASSERT_EQ(word(z0.elem(i), k), diagRe ? 0.75 : 0.0);
    }
  }
  // m = adj(m) uses the old matrix throughout.
  LatticeColorMatrix m(o.a);
  // Element (1, 0) of the result needs the old (0, 1), so a store made too early would spoil it.
  m = adj(m);
  LatticeColorMatrix want = adj(o.a);
  EXPECT_TRUE(sameBits(m, want));
  m = o.a;
  // Each row of the result needs the whole old row of m for all three columns.
  m = m * o.b;
  LatticeColorMatrix ab = o.a * o.b;
  EXPECT_TRUE(sameBits(m, ab));
  // timesI then timesMinusI gives a back; transpose twice too.
  LatticeColorMatrix ti = timesI(o.a);
  // The words go (x, y), (-y, x), (x, y): swaps and sign flips never round, so the bits must
  // return.
  LatticeColorMatrix back = timesMinusI(ti);
  EXPECT_TRUE(sameBits(back, o.a));
  LatticeColorMatrix tt = transpose(transpose(o.a));
  EXPECT_TRUE(sameBits(tt, o.a));
  // Through single precision: each word rounded.
  LatticeColorMatrixF mF = o.a;
  LatticeColorMatrix mw = mF;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 18; ++k) {
      // Narrowing rounds once and widening is exact, so the pair of casts gives the very same
      // double.
      ASSERT_EQ(word(mw.elem(i), k), static_cast<double>(static_cast<float>(word(o.a.elem(i), k))));
    }
  }
  // Links of the last slice negated only.
  const int last = Layout::lattSize()[3] - 1;
  LatticeColorMatrix bc(o.a);
  bc *= where(o.n == Integer(last), o.j1, o.j2);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const bool slice = o.n.elem(i).elem().elem().elem() == last;
    for (int k = 0; k < 18; ++k) {
      // A factor of 1 or -1 is exact, so equality holds without a tolerance.
      ASSERT_EQ(word(bc.elem(i), k), (slice ? -1.0 : 1.0) * word(o.a.elem(i), k));
    }
  }
  // A phase poked into (0, 0) of the unit matrix leaves the other elements.
  LatticeColorMatrix up = Real(1.0);
  pokeColor(up, cmplx(cos(o.x), sin(o.x)), 0, 0);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // Exact equality requires the field cosine to return the same double as std::cos for the same
    // argument.
    ASSERT_EQ(word(up.elem(i), 0), std::cos(word(o.x.elem(i), 0)));
    ASSERT_EQ(word(up.elem(i), 1), std::sin(word(o.x.elem(i), 0)));
    // Words 0 and 1 were the poked element; the ones at 8 and 16 must survive.
    for (int k = 2; k < 18; ++k) {
      ASSERT_EQ(word(up.elem(i), k), k % 8 == 0 ? 1.0 : 0.0);
    }
  }
  // The one colour matrix of a staggered propagator site.
  LatticeColorMatrix pk = peekSpin(o.SP, 0, 0);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // A staggered propagator site has one spin row and column, so its bytes are exactly one colour
    // matrix.
    ASSERT_EQ(std::memcmp(&pk.elem(i), &o.SP.elem(i), sizeof(ColorMatrixSite)), 0);
  }
}

} // namespace
