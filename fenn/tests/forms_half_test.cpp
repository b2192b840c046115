// Every form the program evaluates into half-spinor, staggered and
// colour-vector fields, instantiated and evaluated, with the rules that fix
// their values: the spin projections of each direction and sign, the
// adjoint link product, the integer masks (truncating remainder), component
// access and the rounding of the single-precision conversion.

#include "fenn/map.h"
#include "fenn/spin_project.h"

#include "forms_fixture.h"

#include <limits>

using namespace forms_test;

namespace {

// Evaluates forms into half-spinor, staggered and colour-vector fields and rebuilds chosen results
// from the operands. HFORM, SFORM, QFORM and VFORM each fix one destination site type and pass a
// statement on x to formCheck; single-precision destinations and component stores call formCheck
// directly, to name another type or a further template argument. The checks after the forms work
// out projections from spin components, masks from the coordinate and stores from the source
// field. The four tests share the operands from ops() and alter only copies of them.
struct Ops {
  LatticeFermion psi;
  LatticeFermionF psiF;
  LatticeStaggeredFermion y, z;
  LatticeStaggeredFermionF yF;
  LatticeStaggeredPropagator Q, R;
  LatticeColorVector w, h;
  LatticeColorVectorF wF;
  LatticeColorMatrix u, g;
  LatticeColorMatrixF gF;
  LatticeReal r;
  LatticeComplex c;
  LatticeInteger N, N1, N2, N3, N4, N5;
  Real a, b;
  Complex alpha;
  Ops() {
    fill(psi, 1);
    fill(psiF, 2);
    fill(y, 3);
    fill(z, 4);
    fill(yF, 5);
    fill(Q, 6);
    fill(R, 7);
    fill(w, 8);
    fill(h, 9);
    fill(wF, 10);
    fill(u, 11);
    fill(g, 12);
    fill(gF, 13);
    fill(r, 14);
    fill(c, 15);
    // N, N4 and N5 all hold the direction 3 coordinate, 0 to 7, but are separate objects, so a
    // form can take them as distinct operands. N1 to N3 run 0 to 3.
    N = Layout::latticeCoordinate(3);
    N1 = Layout::latticeCoordinate(0);
    N2 = Layout::latticeCoordinate(1);
    N3 = Layout::latticeCoordinate(2);
    N4 = Layout::latticeCoordinate(3);
    N5 = Layout::latticeCoordinate(3);
    a = 0.75;
    b = -1.5;
    alpha = cmplx(Real(0.5), Real(0.25));
  }
};

Ops& ops() { return operands<Ops>(); }

// A half-spinor site has 12 words: two spins, three colours and two parts.
#define HFORM(...) formCheck<HalfFermionSite>(#__VA_ARGS__, [&](auto&& x) { __VA_ARGS__; })
#define SFORM(...) formCheck<StaggeredFermionSite>(#__VA_ARGS__, [&](auto&& x) { __VA_ARGS__; })
#define QFORM(...) formCheck<StaggeredPropagatorSite>(#__VA_ARGS__, [&](auto&& x) { __VA_ARGS__; })
#define VFORM(...) formCheck<ColorVectorSite>(#__VA_ARGS__, [&](auto&& x) { __VA_ARGS__; })

TEST(FormsHalf, HalfSpinorProjections) {
  Ops& o = ops();
  HFORM(x = spinProjectDir0Plus(o.psi));
  HFORM(x = spinProjectDir0Minus(o.psi));
  HFORM(x = spinProjectDir1Plus(o.psi));
  HFORM(x = spinProjectDir1Minus(o.psi));
  HFORM(x = spinProjectDir2Plus(o.psi));
  HFORM(x = spinProjectDir2Minus(o.psi));
  HFORM(x = spinProjectDir3Plus(o.psi));
  HFORM(x = spinProjectDir3Minus(o.psi));
  // The link multiplies the projected field, so it acts on two colour vectors per site instead of
  // the four of psi.
  HFORM(x = adj(o.u) * spinProjectDir0Plus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir0Minus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir1Plus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir1Minus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir2Plus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir2Minus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir3Plus(o.psi));
  HFORM(x = adj(o.u) * spinProjectDir3Minus(o.psi));

  // Plus + Minus = 2 (psi0, psi1) in every direction; with psi2 = psi3 = 0
  // each projection is (psi0, psi1).
  LatticeHalfFermion p[8] = {spinProjectDir0Plus(o.psi), spinProjectDir0Minus(o.psi),
                             spinProjectDir1Plus(o.psi), spinProjectDir1Minus(o.psi),
                             spinProjectDir2Plus(o.psi), spinProjectDir2Minus(o.psi),
                             spinProjectDir3Plus(o.psi), spinProjectDir3Minus(o.psi)};
  for (int mu = 0; mu < 4; ++mu) {
    // The array alternates plus and minus, so direction mu owns entries 2 * mu and 2 * mu + 1. The
    // lower spin components enter the two with opposite signs and cancel.
    LatticeHalfFermion s = p[2 * mu] + p[2 * mu + 1];
    double worst = 0;
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      for (int k = 0; k < 12; ++k) {
        // Words 0 to 11 of a fermion site are spins 0 and 1, so one index k serves both the half
        // spinor and psi.
        worst = std::max(worst, std::fabs(word(s.elem(i), k) - 2 * word(o.psi.elem(i), k)));
      }
    }
    // (x + y) + (x - y) can miss 2x by a rounding, so a small tolerance is allowed.
    EXPECT_LT(worst, 1e-15) << "direction " << mu;
  }
  // With the lower two spins zero there is nothing to mix in, so each projection should return
  // words 0 to 11 of psi; one minus and one plus projection are tried.
  LatticeFermion up = chiralProjectPlus(o.psi);
  LatticeHalfFermion d0 = spinProjectDir0Minus(up);
  LatticeHalfFermion d2 = spinProjectDir2Plus(up);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 12; ++k) {
      // Adding or subtracting zero does not round, so equality is exact.
      ASSERT_EQ(word(d0.elem(i), k), word(o.psi.elem(i), k));
      ASSERT_EQ(word(d2.elem(i), k), word(o.psi.elem(i), k));
    }
  }
  // The table rows: dir 0 plus is (psi0 + i psi3, psi1 + i psi2).
  for (int i = 0; i < Layout::sitesOnNode(); i += 5) {
    for (int cc = 0; cc < 3; ++cc) {
      // Spin 0 starts at word 0 and spin 3 at word 6 * 3 = 18, with two words per colour.
      const double p0r = word(o.psi.elem(i), 2 * cc), p0i = word(o.psi.elem(i), 2 * cc + 1);
      const double p3r = word(o.psi.elem(i), 18 + 2 * cc),
                   p3i = word(o.psi.elem(i), 18 + 2 * cc + 1);
      // i (a + ib) is -b + ia: the imaginary part of psi3 is subtracted from the real word and its
      // real part added to the imaginary word.
      EXPECT_EQ(word(p[0].elem(i), 2 * cc), p0r - p3i);
      EXPECT_EQ(word(p[0].elem(i), 2 * cc + 1), p0i + p3r);
    }
  }
  // adj(i 1) times a projection is -i times it.
  LatticeColorMatrix iu = zero;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int d = 0; d < 3; ++d) {
      // Words 1, 9 and 17 are the imaginary parts of the diagonal, so iu becomes i times the unit
      // matrix.
      kern_test::setWord(iu.elem(i), 8 * d + 1, 1.0);
    }
  }
  LatticeHalfFermion ai = adj(iu) * spinProjectDir1Plus(o.psi);
  // p[2] is the plus projection of direction 1, the same one that ai multiplies by the link.
  LatticeHalfFermion mi = timesMinusI(p[2]);
  EXPECT_LT(maxDiff(ai, mi), 1e-15);
}

TEST(FormsHalf, StaggeredFields) {
  Ops& o = ops();
  // These small integers serve the masks below: m is the modulus, o0 the offset, d the block
  // length, and k and k1 the values compared with.
  const Integer k(1), k1(2), m(2), o0(3), d(2);
  SFORM(x = o.y);
  SFORM(x += o.y);
  SFORM(x -= o.y);
  SFORM(x = -o.y);
  SFORM(x = o.y + o.z);
  SFORM(x = o.y - o.z);
  SFORM(x = o.a * o.y);
  SFORM(x += o.a * o.y);
  SFORM(x -= o.a * o.y);
  SFORM(x += o.alpha * o.y);
  SFORM(x -= o.alpha * o.y);
  // The scalar product is formed first and gives -0.75.
  SFORM(x = (Real(0.5) * o.b) * o.y);
  SFORM(x = (Real(0.5) * o.b) * o.y - o.z);
  SFORM(x = o.y + o.a * o.z);
  SFORM(x = o.a * o.y + o.b * o.z);
  SFORM(x *= o.a);
  SFORM(x = o.u * o.y);
  SFORM(x += o.u * o.y);
  SFORM(x -= o.u * o.y);
  SFORM(x = adj(o.u) * o.y);
  SFORM(x = where(o.N == k, o.y, o.z));
  // The coordinate sum modulo 2 equals 1 on odd sites, so y goes to the odd sites and z to the
  // even ones.
  SFORM(x = where((o.N1 + o.N2 + o.N3 + o.N4) % m == k, o.y, o.z));
  // Narrows the odd sites to the slice where the direction 3 coordinate is 2.
  SFORM(x = where(((o.N1 + o.N2 + o.N3 + o.N4) % m == k) && (o.N5 == k1), o.y, o.z));
  SFORM(x = where((o.N - o0) % m == k, o.y, o.z));
  SFORM(x = where((((o.N1 - o0) % m == k) && ((o.N2 - o0) % m == k)) &&
                      (((o.N3 - o0) % m == k) && ((o.N4 - o0) % m == k)),
                  o.y, o.z));
  SFORM(x = where(((((o.N1 - o0) % m == k) && ((o.N2 - o0) % m == k)) &&
                   (((o.N3 - o0) % m == k) && ((o.N4 - o0) % m == k))) &&
                      (((o.N5 / d) - o0) % m == k),
                  o.y, o.z));
  // Integer division groups slices in pairs: N5 / d equals 1 for coordinates 2 and 3.
  SFORM(x = where(((((o.N1 - o0) % m == k) && ((o.N2 - o0) % m == k)) &&
                   (((o.N3 - o0) % m == k) && ((o.N4 - o0) % m == k))) &&
                      (o.N5 / d == k),
                  o.y, o.z));
  // Called directly because the store passes a second template argument to formCheck, which SFORM
  // has no room for.
  formCheck<StaggeredFermionSite, true>("pokeSpin(x, w, 0)",
                                        [&](auto&& x) { pokeSpin(x, o.w, 0); });
  formCheck<StaggeredFermionFSite, true>("pokeSpin(xF, wF, 0)",
                                         [&](auto&& x) { pokeSpin(x, o.wF, 0); });

  // Mask 4 with o = 3, m = 2: t = 0 gives (0 - 3) % 2 = -1.
  const Integer km(-1);
  LatticeStaggeredFermion s1 = where((o.N - o0) % m == km, o.y, o.z);
  LatticeStaggeredFermion s2 = where((o.N - o0) % m == k, o.y, o.z);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const int t = o.N.elem(i).elem().elem().elem();
    // The remainder has the sign of the dividend: -1 at t = 0 and 2, +1 at
    // t = 4 and 6, 0 at odd t.
    const bool minus = t == 0 || t == 2;
    // 4 - 3 = 1 and 6 - 3 = 3 both leave +1, whereas 2 - 3 = -1 leaves -1 and 1 - 3 = -2 leaves 0.
    const bool plus = t == 4 || t == 6;
    ASSERT_TRUE(sameBits(s1.elem(i), minus ? o.y.elem(i) : o.z.elem(i))) << t;
    // A remainder that is never negative would also select y at t = 0 and 2 here, so this line
    // pins the truncating rule.
    ASSERT_TRUE(sameBits(s2.elem(i), plus ? o.y.elem(i) : o.z.elem(i))) << t;
  }
  // A poke of spin 0 replaces the whole staggered site.
  LatticeStaggeredFermion pk(o.y);
  pokeSpin(pk, o.w, 0);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    // A staggered fermion site has one spin, so its bytes are exactly one colour vector.
    ASSERT_EQ(std::memcmp(&pk.elem(i), &o.w.elem(i), sizeof(ColorVectorSite)), 0);
  }
}

TEST(FormsHalf, StaggeredPropagators) {
  Ops& o = ops();
  QFORM(x = o.Q);
  QFORM(x += o.Q);
  QFORM(x -= o.Q);
  QFORM(x = o.Q - o.R);
  QFORM(x = Real(0.5) * (o.Q + o.R));
  QFORM(x = o.Q * o.a);
  // The scalar quotient 0.75 / 4 = 0.1875 is formed before it multiplies the field.
  QFORM(x += (o.a / Real(4.0)) * o.Q);
  QFORM(x *= o.a);
  // Unlike the scalar a, r is a field, so each site has its own factor.
  QFORM(x *= o.r);
  QFORM(x = o.u * o.Q);
  QFORM(x = adj(o.u) * o.Q);
  QFORM(x = o.u * o.Q + o.R);
  // The whole sum is subtracted, so R enters with a minus sign too: x - u Q - R.
  QFORM(x -= o.u * o.Q + o.R);
  formCheck<StaggeredPropagatorSite, true>("pokeSpin(x, g, 0, 0)",
                                           [&](auto&& x) { pokeSpin(x, o.g, 0, 0); });
  formCheck<StaggeredPropagatorFSite>("xF = Q", [&](auto&& x) { x = o.Q; });
  formCheck<StaggeredPropagatorFSite, true>("pokeSpin(xF, gF, 0, 0)",
                                            [&](auto&& x) { pokeSpin(x, o.gF, 0, 0); });

  // 1/3 rounds to the nearest float; beyond the range is an infinity.
  LatticeStaggeredPropagator q(o.Q);
  // Words are planted in the copy q, since o.Q is shared with the forms; elem(0) is the first site
  // held by this node.
  kern_test::setWord(q.elem(0), 0, 1.0 / 3.0);
  kern_test::setWord(q.elem(0), 1, -1e300);
  LatticeStaggeredPropagatorF qf = q;
  // The literal is the float nearest 1/3, read back as a double.
  EXPECT_EQ(word(qf.elem(0), 0), 0.3333333432674408);
  // The largest float is about 3.4e38, so -1e300 lies far outside the range and keeps only its
  // sign.
  EXPECT_EQ(word(qf.elem(0), 1), -std::numeric_limits<double>::infinity());
}

TEST(FormsHalf, ColourVectors) {
  Ops& o = ops();
  const Integer k(2);
  VFORM(x = o.w);
  VFORM(x += o.w);
  VFORM(x = o.w * o.a);
  VFORM(x = o.u * o.w);
  VFORM(x = adj(o.u) * o.w);
  // The right-hand side is completed before the subtraction, so h is subtracted as well as u w.
  VFORM(x -= o.u * o.w + o.h);
  // The step, +1 or -1, comes before the direction. The link is read at the site itself and only w
  // is displaced.
  VFORM(x = o.u * shift(o.w, +1, 2));
  VFORM(x = adj(o.u) * shift(o.w, -1, 3));
  VFORM(x -= o.u * shift(o.w, -1, 1) + o.h);
  VFORM(x = where(o.N == k, o.w, o.h));
  // Spin 2 of a fermion site is the colour vector at words 12 to 17.
  VFORM(x = peekSpin(o.psi, 2));
  VFORM(x = peekSpin(o.y, 0));
  formCheck<ColorVectorSite, true>("pokeColor(x, c, 1)", [&](auto&& x) { pokeColor(x, o.c, 1); });
  // The stored value is itself a peek, element (2, 0) of g, so the right-hand side is an
  // expression and not a plain field.
  formCheck<ColorVectorSite, true>("pokeColor(x, peekColor(g, 2, 0), 0)",
                                   [&](auto&& x) { pokeColor(x, peekColor(o.g, 2, 0), 0); });
  formCheck<ColorVectorFSite>("xF = peekSpin(psiF, 3)", [&](auto&& x) { x = peekSpin(o.psiF, 3); });
  formCheck<ColorVectorFSite>("xF = peekSpin(yF, 0)", [&](auto&& x) { x = peekSpin(o.yF, 0); });
  formCheck<ColorVectorFSite, true>("pokeColor(xF, peekColor(gF, 1, 2), 2)",
                                    [&](auto&& x) { pokeColor(x, peekColor(o.gF, 1, 2), 2); });

  // A colour poke changes only its component.
  LatticeColorVector v(o.w);
  pokeColor(v, o.c, 1);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int kk = 0; kk < 6; ++kk) {
      // kk / 2 is the colour. Colour 1 holds words 2 and 3, which must equal words 0 and 1 of c,
      // hence kk - 2.
      ASSERT_EQ(word(v.elem(i), kk),
                (kk / 2 == 1) ? word(o.c.elem(i), kk - 2) : word(o.w.elem(i), kk));
    }
  }
}

} // namespace
