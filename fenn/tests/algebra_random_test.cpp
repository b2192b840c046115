// The lattice generator against a reference written with 64-bit integers:
// the words of a fill depend only on the global site, whatever the node
// grid, and the seed moves alike on every node.

#include "algebra_fixture.h"

#include "fenn/random.h"

#include <cmath>

using namespace Fenn;

namespace {

using u64 = std::uint64_t;
constexpr u64 mask47 = (u64(1) << 47) - 1;
constexpr u64 M = 84000335758957ull;

// Products modulo 2^47: wrapping modulo 2^64 keeps the low 47 bits exact.
u64 mulmod(u64 a, u64 b) { return (a * b) & mask47; }
u64 powmod(u64 a, u64 e) {
  u64 r = 1;
  while (e > 0) {
    if (e & 1) {
      r = mulmod(r, a);
    }
    a = mulmod(a, a);
    e >>= 1;
  }
  return r;
}

u64 value(const Seed& s) {
  const auto& l = s.elem().elem();
  return u64(l.F[0].F) | (u64(l.F[1].F) << 12) | (u64(l.F[2].F) << 24) | (u64(l.F[3].F) << 36);
}
Seed seedOf(u64 v) {
  Seed s;
  auto& l = s.elem().elem();
  l.F[0] = int(v & 4095);
  l.F[1] = int((v >> 12) & 4095);
  l.F[2] = int((v >> 24) & 4095);
  l.F[3] = int((v >> 36) & 2047);
  return s;
}

// The float of a 47-bit value, step by step in single precision.
double toUniform(u64 v) {
  float d = float(v & 4095) * 0x1p-12f;
  d = (float((v >> 12) & 4095) + d) * 0x1p-12f;
  d = (float((v >> 24) & 4095) + d) * 0x1p-12f;
  d = (float((v >> 36) & 2047) + d) * 0x1p-11f;
  return double(d);
}

// Word k of the site of lexicographic index j in a fill from seed S.
u64 reference(u64 S, long long j, int k) {
  const u64 N = powmod(M, u64(Layout::vol()) + 1);
  return mulmod(mulmod(S, powmod(M, u64(j) + 1)), powmod(N, u64(k)));
}

bool seedSameOnEveryNode() {
  bool same = true;
  for (int k = 0; k < 4; ++k) {
    double hi = RNG::ran_seed.elem().elem().F[k].F;
    double lo = hi;
    EXPECT_EQ(Sorv_max_double(&hi), 0);
    EXPECT_EQ(Sorv_min_double(&lo), 0);
    same = same && hi == lo;
  }
  return same;
}

template <class T>
constexpr int wordsPerSite = sizeof(T) / sizeof(double);

template <class T>
double wordOf(const T& t, int k) {
  double w[wordsPerSite<T>];
  std::memcpy(w, static_cast<const void*>(&t), sizeof(T));
  return w[k];
}

class RandomTest : public ::testing::Test {
protected:
  void SetUp() override { alg_test::useLattice({4, 4, 4, 4}); }
};

TEST_F(RandomTest, GoldenValues) {
  EXPECT_EQ(RNG::numbits(0), 1);
  EXPECT_EQ(RNG::numbits(1), 1);
  EXPECT_EQ(RNG::numbits(2), 2);
  EXPECT_EQ(RNG::numbits(3), 2);
  EXPECT_EQ(RNG::numbits(4), 3);
  EXPECT_EQ(RNG::numbits(256), 9);
  EXPECT_EQ(RNG::numbits(1 << 30), 31);
  EXPECT_EQ(RNG::numbits(2147483647), 31);
  EXPECT_EQ(value(RNG::ran_mult), M);
  const auto& m = RNG::ran_mult.elem().elem();
  EXPECT_EQ(m.F[0].F, 1645);
  EXPECT_EQ(m.F[1].F, 712);
  EXPECT_EQ(m.F[2].F, 1498);
  EXPECT_EQ(m.F[3].F, 1222);
  Seed m2 = RNG::ran_mult * RNG::ran_mult;
  const auto& l2 = m2.elem().elem();
  EXPECT_EQ(l2.F[0].F, 2665);
  EXPECT_EQ(l2.F[1].F, 228);
  EXPECT_EQ(l2.F[2].F, 544);
  EXPECT_EQ(l2.F[3].F, 619);
  EXPECT_EQ(value(RNG::ran_mult_n), powmod(M, u64(Layout::vol()) + 1));
  const Seed minusOne(-1);
  EXPECT_EQ(value(minusOne), u64(4095) | (u64(4095) << 12) | (u64(4095) << 24));

  EXPECT_EQ(seedToFloat(seedOf(0)), 0.0f);
  EXPECT_EQ(double(seedToFloat(seedOf(1))), 7.105427357601002e-15);
  const u64 one = 140737484158976ull;  // 2^47 - 2^22 - 2^11: the first seed that gives 1
  EXPECT_EQ(seedToFloat(seedOf(one)), 1.0f);
  EXPECT_EQ(seedToFloat(seedOf(mask47)), 1.0f);
  EXPECT_EQ(seedToFloat(seedOf(one - 1)), 1.0f - 0x1p-24f);
  // The tag names float as the result on a seed site and applies the same function.
  static_assert(std::is_same_v<UnaryReturn<SeedSite, FnSeedToFloat>::Type_t, float>);
  for (const u64 v : {u64(0), u64(1), one - 1, one, mask47})
    EXPECT_EQ(FnSeedToFloat()(seedOf(v).elem()), seedToFloat(seedOf(v))) << v;
  EXPECT_EQ(mulmod(11, M), 79578763216559ull);
  EXPECT_EQ(mulmod(11, mulmod(M, M)), 45798857192067ull);

  // The first two sites after the default seed 11, wherever they lie.
  RNG::setrn(Seed(11));
  LatticeReal r;
  random(r);
  double site0 = 0, site1 = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const long long g = alg_test::globalIndex(i);
    if (g == 0) {
      site0 = r.elem(i).elem().elem().elem();
    } else if (g == 1) {
      site1 = r.elem(i).elem().elem().elem();
    }
  }
  ASSERT_EQ(Sorv_sum_double(&site0), 0);
  ASSERT_EQ(Sorv_sum_double(&site1), 0);
  EXPECT_EQ(site0, 0.5654411315917969);
  EXPECT_EQ(site1, 0.32542043924331665);
  EXPECT_EQ(value(RNG::ran_seed), mulmod(11, powmod(M, u64(Layout::vol()) + 1)));
}

// Every word of every site equals the reference for its global index, on
// whatever node grid the test runs: so the fields are the same bit for bit
// on every layout.
template <class T>
void checkUniform(u64 S, const OLattice<T>& f) {
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const long long g = alg_test::globalIndex(i);
    for (int k = 0; k < wordsPerSite<T>; ++k) {
      ok = ok && wordOf(f.elem(i), k) == toUniform(reference(S, g, k));
    }
  }
  EXPECT_TRUE(alg_test::allNodes(ok));
}

TEST_F(RandomTest, FillsEqualTheReferenceOnEveryLayout) {
  const u64 S = 0x5DEECE66Dull & mask47;
  constexpr int K = wordsPerSite<FermionSite>;
  const u64 N = powmod(M, u64(Layout::vol()) + 1);

  RNG::setrn(seedOf(S));
  LatticeReal r;
  random(r);
  checkUniform(S, r);
  EXPECT_EQ(value(RNG::ran_seed), mulmod(S, N));

  RNG::setrn(seedOf(S));
  LatticePropagator p;
  random(p, all);
  checkUniform(S, p);

  // Gaussian: Box-Muller on the real parts of two consecutive uniform fills.
  RNG::setrn(seedOf(S));
  LatticeFermion f;
  gaussian(f);
  const u64 S2 = mulmod(S, powmod(N, K));
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const long long g = alg_test::globalIndex(i);
    for (int c = 0; c < K; c += 2) {
      const double u1 = toUniform(reference(S, g, c));
      const double u2 = toUniform(reference(S2, g, c));
      const double rho = std::sqrt(-2.0 * std::log(u1));
      ok = ok && wordOf(f.elem(i), c) == rho * std::cos(u2 * 6.283185307);
      ok = ok && wordOf(f.elem(i), c + 1) == rho * std::sin(u2 * 6.283185307);
      ok = ok && std::isfinite(wordOf(f.elem(i), c));
    }
  }
  EXPECT_TRUE(alg_test::allNodes(ok));
  EXPECT_EQ(value(RNG::ran_seed), mulmod(S, powmod(N, 2 * K)));

  // The other Gaussian instances are finite with mean near 0, variance near 1.
  LatticeColorMatrix u;
  gaussian(u);
  LatticeComplex z;
  gaussian(z);
  LatticeStaggeredFermion sf;
  gaussian(sf);
  const double n2 = norm2(u).elem().elem().elem().elem() + norm2(z).elem().elem().elem().elem() +
                    norm2(sf).elem().elem().elem().elem();
  const double words = double(Layout::vol()) * (18 + 2 + 6);
  EXPECT_NEAR(n2 / words, 1.0, 0.1);
  EXPECT_TRUE(seedSameOnEveryNode());
}

TEST_F(RandomTest, EvenThenOddEqualsAll) {
  Seed S;
  RNG::savern(S);
  LatticeFermion whole, halves;
  gaussian(whole);
  Seed afterWhole;
  RNG::savern(afterWhole);
  RNG::setrn(S);
  gaussian(halves, even);
  RNG::setrn(S);
  gaussian(halves, odd);
  EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(whole, halves)));
  EXPECT_EQ(value(RNG::ran_seed), value(afterWhole));

  LatticeReal a, b;
  RNG::setrn(S);
  random(a);
  RNG::setrn(S);
  random(b, even);
  RNG::setrn(S);
  random(b, odd);
  EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(a, b)));
}

// A subset with sites on node 0 only: every node's seed moves as on node 0;
// a subset with no site anywhere leaves the seed and the field as they were.
TEST_F(RandomTest, SeedMovesAlikeWhenSomeNodesHaveNoSites) {
  const u64 S = 123456789;
  const u64 N = powmod(M, u64(Layout::vol()) + 1);
  OrderedSubset first;
  if (Layout::nodeNumber() == 0) {
    first.make(0, Layout::sitesOnNode() - 1, nullptr, 0);
  } else {
    first.make(0, -1, nullptr, 0);
  }
  RNG::setrn(seedOf(S));
  LatticeFermion f(zero);
  random(f, first);
  EXPECT_EQ(value(RNG::ran_seed), mulmod(S, powmod(N, wordsPerSite<FermionSite>)));
  EXPECT_TRUE(seedSameOnEveryNode());
  if (Layout::nodeNumber() == 0) {
    checkUniform(S, f);
  } else {
    EXPECT_TRUE(alg_test::allNodes(true));
  }
  RNG::setrn(seedOf(S));
  gaussian(f, first);
  EXPECT_EQ(value(RNG::ran_seed), mulmod(S, powmod(N, 2 * wordsPerSite<FermionSite>)));
  EXPECT_TRUE(seedSameOnEveryNode());

  OrderedSubset none;
  none.make(0, -1, nullptr, 0);
  LatticeFermion g(zero);
  const LatticeFermion before(g);
  RNG::setrn(seedOf(S));
  random(g, none);
  gaussian(g, none);
  EXPECT_EQ(value(RNG::ran_seed), S);
  EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(g, before)));
}

TEST_F(RandomTest, SaveAndRestoreGiveAPrivateStream) {
  Seed outer;
  RNG::savern(outer);
  RNG::setrn(Seed(4242));
  LatticeReal a;
  random(a);
  RNG::setrn(outer);
  LatticeReal b;
  RNG::setrn(Seed(4242));
  random(b);
  RNG::setrn(outer);
  EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(a, b)));
  EXPECT_EQ(value(RNG::ran_seed), value(outer));
  Seed run = seedOf(77), site = seedOf(1000);
  const float f = RNG::sranf(run, site, RNG::ran_mult);
  EXPECT_EQ(f, seedToFloat(seedOf(1000)));
  EXPECT_EQ(value(run), mulmod(77, M));
  EXPECT_EQ(value(site), mulmod(1000, M));
  EXPECT_TRUE(seedSameOnEveryNode());
}

} // namespace
