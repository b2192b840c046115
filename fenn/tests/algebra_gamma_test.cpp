// Gamma products against explicit 4x4 matrix products in the chiral basis,
// written out here from the four basis matrices.

#include "algebra_fixture.h"

#include "fenn/gamma.h"

#include <array>
#include <utility>

using namespace Fenn;
using alg_test::cd;
using alg_test::sameValues;

namespace {

using M4 = std::array<std::array<cd, 4>, 4>;

const cd I(0, 1);

M4 unit() {
  M4 m{};
  for (int i = 0; i < 4; ++i) {
    m[i][i] = 1;
  }
  return m;
}
// The order of the factors matters, since the gammas do not commute. The sum starts from the zeros
// of the braces.
M4 mul(const M4& a, const M4& b) {
  M4 c{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 4; ++k) {
        c[i][j] += a[i][k] * b[k][j];
      }
    }
  }
  return c;
}

// gamma_1 .. gamma_4 of the chiral basis.
M4 basis(int mu) {
  // The braces zero all sixteen entries, so a case sets just the one nonzero entry of each row. An
  // index other than 0, 1 or 2 lands in the default case.
  M4 g{};
  switch (mu) {
  case 0:
    g[0][3] = I, g[1][2] = I, g[2][1] = -I, g[3][0] = -I;
    break;
  case 1:
    g[0][3] = -1., g[1][2] = 1., g[2][1] = 1., g[3][0] = -1.;
    break;
  case 2:
    g[0][2] = I, g[1][3] = -I, g[2][0] = -I, g[3][1] = I;
    break;
  default:
    g[0][2] = 1., g[1][3] = 1., g[2][0] = 1., g[3][1] = 1.;
    break;
  }
  return g;
}

// Gamma(n) = g1^b0 g2^b1 g3^b2 g4^b3, factors in increasing index order.
M4 product(int n) {
  // Bit mu of n switches factor mu on, and multiplying from the right keeps the increasing order.
  // For n = 3 this gives g1 g2 = diag(-i, i, -i, i); n = 0 leaves the unit matrix.
  M4 g = unit();
  for (int mu = 0; mu < 4; ++mu) {
    if ((n >> mu) & 1) {
      g = mul(g, basis(mu));
    }
  }
  return g;
}

// (G X)(r, c) = sum_k G(r, k) X(k, c) word by word of the inner objects,
// and (X G)(r, c) = sum_k X(r, k) G(k, c).
template <class T>
PSpinMatrix<T, 4> matrixProduct(const M4& g, const PSpinMatrix<T, 4>& x, bool right) {
  // Complex words in one spin element: 9 for a colour matrix, 1 for an element of a spin matrix.
  // The spin product treats each word separately.
  constexpr int nw = sizeof(T) / sizeof(cd);
  PSpinMatrix<T, 4> d;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      for (int w = 0; w < nw; ++w) {
        cd s = 0;
        for (int k = 0; k < 4; ++k) {
          // With right set, the sum runs along row r of x and column c of g; otherwise along row r
          // of g and column c of x.
          s += right ? alg_test::word(x.elem(r, k), w) * g[k][c] : g[r][k] * alg_test::word(x.elem(k, c), w);
        }
        alg_test::setWord(d.elem(r, c), w, s);
      }
    }
  }
  return d;
}

// A spin vector is a column, so there is only a left product.
template <class T>
PSpinVector<T, 4> vectorProduct(const M4& g, const PSpinVector<T, 4>& x) {
  constexpr int nw = sizeof(T) / sizeof(cd);
  PSpinVector<T, 4> d;
  for (int r = 0; r < 4; ++r) {
    for (int w = 0; w < nw; ++w) {
      cd s = 0;
      for (int k = 0; k < 4; ++k) {
        s += g[r][k] * alg_test::word(x.elem(k), w);
      }
      alg_test::setWord(d.elem(r), w, s);
    }
  }
  return d;
}

template <class T>
T siteValue(std::uint64_t seed) {
  T t;
  alg_test::fillSite(t, seed, 7);
  return t;
}

// GoogleTest calls SetUp before each test body, so the lattice is in place before a test declares
// its first field.
class GammaTest : public ::testing::Test {
protected:
  void SetUp() override { alg_test::useLattice({4, 4, 4, 4}); }
};

TEST_F(GammaTest, SiteProductsEqualExplicitMatrixProducts) {
  const auto psi = siteValue<FermionSite>(1);
  const auto prop = siteValue<PropagatorSite>(2);
  const auto spin = siteValue<SpinMatrixSite>(3);
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    const M4 g = product(n);
    // Exact comparison works because each row and column of g has a single entry of modulus 1 and
    // the other terms add zeros. Adding them can turn -0 into +0, hence sameValues and not
    // sameBits.
    EXPECT_TRUE(sameValues(GammaLeftTable<FermionSite>::table[n](psi), vectorProduct(g, psi)));
    EXPECT_TRUE(sameValues(GammaLeftTable<PropagatorSite>::table[n](prop), matrixProduct(g, prop, false)));
    EXPECT_TRUE(sameValues(GammaRightTable<PropagatorSite>::table[n](prop), matrixProduct(g, prop, true)));
    EXPECT_TRUE(sameValues(GammaLeftTable<SpinMatrixSite>::table[n](spin), matrixProduct(g, spin, false)));
    EXPECT_TRUE(sameValues(GammaRightTable<SpinMatrixSite>::table[n](spin), matrixProduct(g, spin, true)));
  }
}

// Through expressions on fields and lattice-wide values.
TEST_F(GammaTest, ExpressionsEqualExplicitMatrixProducts) {
  LatticeFermion f;
  LatticePropagator p;
  alg_test::fill(f, 11);
  alg_test::fill(p, 12);
  SpinMatrix s;
  // A lattice-wide value has a single site object behind elem(), so it is checked once per n,
  // outside the site loop.
  alg_test::fillSite(s.elem(), 13, 0);
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    const M4 g = product(n);
    const Gamma gn(n);
    LatticeFermion gf = gn * f;
    LatticePropagator gp = gn * p;
    LatticePropagator pg = p * gn;
    SpinMatrix gs = gn * s;
    bool ok = true;
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      ok = ok && sameValues(gf.elem(i), vectorProduct(g, f.elem(i)));
      ok = ok && sameValues(gp.elem(i), matrixProduct(g, p.elem(i), false));
      ok = ok && sameValues(pg.elem(i), matrixProduct(g, p.elem(i), true));
    }
    EXPECT_TRUE(ok);
    EXPECT_TRUE(sameValues(gs.elem(), matrixProduct(g, s.elem(), false)));
  }
}

// Every word of a product is a word of the operand or its negation.
TEST_F(GammaTest, ProductsOnlyMoveAndNegateWords) {
  const auto prop = siteValue<PropagatorSite>(4);
  for (int n = 0; n < 16; ++n) {
    for (const auto& r : {GammaLeftTable<PropagatorSite>::table[n](prop), GammaRightTable<PropagatorSite>::table[n](prop)}) {
      // The site is compared as plain doubles because a factor i swaps real and imaginary parts: i
      // (a + i b) = -b + i a.
      double w[sizeof(prop) / sizeof(double)];
      double x[sizeof(prop) / sizeof(double)];
      std::memcpy(w, static_cast<const void*>(&r), sizeof w);
      std::memcpy(x, static_cast<const void*>(&prop), sizeof x);
      for (std::size_t k = 0; k < sizeof(prop) / sizeof(double); ++k) {
        bool found = false;
        for (std::size_t m = 0; m < sizeof(prop) / sizeof(double) && !found; ++m) {
          // Looks at the value and not at the position, which the matrix comparisons above settle.
          found = w[k] == x[m] || w[k] == -x[m];
        }
        EXPECT_TRUE(found) << "n = " << n << " word " << k;
      }
    }
  }
}

// Gamma(n)^2 = +1 for n = 0, 1, 2, 4, 8, 15 and -1 otherwise.
TEST_F(GammaTest, SquaresFollowThePattern) {
  const auto psi = siteValue<FermionSite>(5);
  const auto prop = siteValue<PropagatorSite>(6);
  for (int n = 0; n < 16; ++n) {
    // A product of k different gammas squares to (-1)^(k(k-1)/2), one sign for each swap needed to
    // pair equal factors. So k = 0, 1 and 4 give +1, k = 2 and 3 give -1; for n = 3, g1 g2 g1 g2 =
    // -1.
    const bool plus = n == 0 || n == 1 || n == 2 || n == 4 || n == 8 || n == 15;
    const auto tl = GammaLeftTable<FermionSite>::table[n];
    const auto tr = GammaRightTable<PropagatorSite>::table[n];
    const FermionSite expectPsi = plus ? psi : FermionSite(-psi);
    const PropagatorSite expectProp = plus ? prop : PropagatorSite(-prop);
    // Two passes bring each word back to its place with at most its sign changed, so the bits must
    // agree.
    EXPECT_TRUE(alg_test::sameBits(tl(tl(psi)), expectPsi)) << n;
    EXPECT_TRUE(alg_test::sameBits(tr(tr(prop)), expectProp)) << n;
    // The hand-written matrices agree.
    const M4 g2 = mul(product(n), product(n));
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(g2[i][j], i == j ? cd(plus ? 1 : -1) : cd(0)) << n;
      }
    }
  }
}

// {g_mu, g_nu} = 2 delta, read off the code's own products of the unit
// spin matrix; and g5 = g1 g2 g3 g4 = diag(1, 1, -1, -1).
TEST_F(GammaTest, BasisAnticommutes) {
  SpinMatrixSite one;
  for (int i = 0; i < 16; ++i) {
    // Positions 0, 5, 10 and 15 are the diagonal of a 4x4 matrix stored row first.
    one.F[i] = (i % 5 == 0) ? PScalar<RComplex<double>>(RComplex<double>(1, 0)) : PScalar<RComplex<double>>(zero);
  }
  // Reads the matrix for n from its action on the unit matrix, since G 1 = G; basis() plays no
  // part in it.
  auto code = [&](int n) {
    const SpinMatrixSite m = GammaLeftTable<SpinMatrixSite>::table[n](one);
    M4 g{};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        g[i][j] = alg_test::word(m.elem(i, j), 0);
      }
    }
    return g;
  };
  // For mu == nu the sum is 2 g^2, so the diagonal 2 also checks that each gamma squares to 1. A
  // failure prints the pair as two digits, such as 01.
  for (int mu = 0; mu < 4; ++mu) {
    for (int nu = 0; nu < 4; ++nu) {
      const M4 a = code(1 << mu);
      const M4 b = code(1 << nu);
      const M4 ab = mul(a, b);
      const M4 ba = mul(b, a);
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          EXPECT_EQ(ab[i][j] + ba[i][j], cd(mu == nu && i == j ? 2 : 0)) << mu << nu;
        }
      }
    }
  }
  const M4 g5 = code(15);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(g5[i][j], cd(i != j ? 0 : (i < 2 ? 1 : -1)));
    }
  }
}

// GammaConst takes n as a template argument, which a loop variable cannot supply. The fold over
// the comma operator instead makes one lambda per n and calls it at once, in sequence order.
template <int... n>
void compareConstAndType(const LatticeFermion& f, const LatticePropagator& p, std::integer_sequence<int, n...>) {
  (
      [&] {
        LatticeFermion a = GammaConst<4, n>() * f;
        LatticeFermion b = Gamma(n) * f;
        LatticePropagator c = GammaConst<4, n>() * p;
        LatticePropagator d = Gamma(n) * p;
        EXPECT_TRUE(alg_test::sameBits(a, b)) << n;
        EXPECT_TRUE(alg_test::sameBits(c, d)) << n;
      }(),
      ...);
}

TEST_F(GammaTest, CompileTimeAndRunTimeFormsAgreeBitForBit) {
  LatticeFermion f;
  LatticePropagator p;
  alg_test::fill(f, 21);
  alg_test::fill(p, 22);
  compareConstAndType(f, p, std::make_integer_sequence<int, 16>{});
}

// A few of the program's shapes: nested products, a trace, where, and a
// lattice-wide combination, each against the site routines.
TEST_F(GammaTest, GammaNodesCombineWithOtherNodes) {
  LatticePropagator m;
  LatticeFermion f;
  LatticeSpinMatrix k;
  alg_test::fill(m, 31);
  alg_test::fill(f, 32);
  alg_test::fill(k, 33);
  const Gamma g3(3), g14(14);
  // The gamma nodes nest here: first on both sides of m, then twice on the left, where the inner
  // g14 acts first.
  LatticePropagator nested = (g3 * m) * g14;
  LatticePropagator twice = g3 * (g14 * m);
  LatticeComplex tr = trace(m * g14);
  LatticeFermion sum = f - g3 * f;
  LatticeInteger mask = Layout::latticeCoordinate(0);
  LatticeSpinMatrix chosen = where(mask == 1, g14 * k, k);
  SpinMatrix s, t;
  alg_test::fillSite(s.elem(), 34, 0);
  alg_test::fillSite(t.elem(), 35, 0);
  SpinMatrix lw = timesI(g3 * s + g14 * t);
  EXPECT_TRUE(alg_test::sameBits(lw.elem(), timesI(Multiply_gamma3_arg(s.elem()) + Multiply_gamma14_arg(t.elem()))));
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    ok = ok && alg_test::sameBits(nested.elem(i), Multiply_arg_gamma14(Multiply_gamma3_arg(m.elem(i))));
    ok = ok && alg_test::sameBits(twice.elem(i), Multiply_gamma3_arg(Multiply_gamma14_arg(m.elem(i))));
    ok = ok && alg_test::sameBits(tr.elem(i), trace(Multiply_arg_gamma14(m.elem(i))));
    ok = ok && alg_test::sameBits(sum.elem(i), FermionSite(f.elem(i) - Multiply_gamma3_arg(f.elem(i))));
    // Recomputes the choice from the site's coordinates instead of reading mask, so that an error
    // in the mask shows up too.
    const bool on = Layout::siteCoords(Layout::nodeNumber(), i)[0] == 1;
    ok = ok && alg_test::sameBits(chosen.elem(i), on ? Multiply_gamma14_arg(k.elem(i)) : k.elem(i));
  }
  EXPECT_TRUE(ok);
}

} // namespace
