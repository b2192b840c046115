// Global reductions: subsets add up to the whole, time-slice sums add up to
// the total, every node gets the same bits, and the values agree with a
// serial sum over the global lattice computed from the filler directly.

#include "fill_fixture.h"

#include "fenn/broadcast.h"

#include <string>

using namespace Fenn;
using fill_test::sameBits;

namespace {

// Checks global sums, norms and inner products over whole fields, parity subsets and time slices,
// along with masked copies. Set functions colour the sites by time, and UnorderedSet turns those
// colours into the subsets that sumMulti and sum run over. Expected values come from partial sums
// added together or from the filler, which any node can evaluate for any global site without
// communication. Reductions are collective, so all nodes must run the same calls in the same
// order. sameOnEveryNode then compares each node's result with the primary node's.
class TimeSliceFunc : public SetFunc {
public:
  int operator()(const multi1d<int>& x) const override { return x[3]; }
  int numSubsets() const override { return Layout::lattSize()[3]; }
};

// A colour no site carries: one more than the time extent.
class TimeSlicePlusEmptyFunc : public SetFunc {
public:
  // On the 4x4x4x8 lattice the colours in use are 0 to 7, while numSubsets() reports 9, so colour
  // 8 stays empty.
  int operator()(const multi1d<int>& x) const override { return x[3]; }
  int numSubsets() const override { return Layout::lattSize()[3] + 1; }
};

class FieldReduce : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fill_test::useLattice({4, 4, 4, 8}); }
};

// The primary node's bits of a value, compared on every node.
template <class T>
bool sameOnEveryNode(const T& v) {
  // The broadcast overwrites this copy, while v keeps the node's own result for the comparison.
  // The broadcast is collective, so each node has to make this call.
  T primary = v;
  Internal::broadcast(primary);
  return std::memcmp(&primary, &v, sizeof(T)) == 0;
}

// Unwraps one nesting level per elem(). A Complex needs one call fewer, stopping at the object
// that holds both real() and imag().
double realOf(const Real& r) { return r.elem().elem().elem().elem(); }

TEST_F(FieldReduce, SubsetsAddUpAndEveryNodeAgrees) {
  LatticeFermion psi;
  fill_test::fill(psi, 1);
  LatticeStaggeredFermion chi;
  fill_test::fill(chi, 2);
  LatticeComplex c;
  fill_test::fill(c, 3);

  const Real n = norm2(psi), ne = norm2(psi, even), no = norm2(psi, odd);
  // The tolerance is relative because the split sum adds the same terms in a different order and
  // rounds differently.
  EXPECT_NEAR(realOf(ne) + realOf(no), realOf(n), 1e-12 * realOf(n));
  EXPECT_TRUE(sameOnEveryNode(n));
  EXPECT_TRUE(sameOnEveryNode(ne));
  EXPECT_TRUE(sameOnEveryNode(no));

  const Real sn = norm2(chi), se = norm2(chi, even), so = norm2(chi, odd);
  EXPECT_NEAR(realOf(se) + realOf(so), realOf(sn), 1e-12 * realOf(sn));
  EXPECT_TRUE(sameOnEveryNode(sn));

  // The same value as a serial sum over every global site from the filler.
  double serial = 0;
  const long long vol = Layout::vol();
  for (long long g = 0; g < vol; ++g) {
    // A fermion site has 4 spins x 3 colours x 2 parts = 24 words. Seed 1 must match the fill of
    // psi, or the serial sum describes another field.
    for (int k = 0; k < 24; ++k) {
      const double w = fill_test::mixed(1, g, k);
      serial += w * w;
    }
  }
  EXPECT_NEAR(realOf(n), serial, 1e-12 * serial);

  const Complex ip = innerProduct(psi, psi);
  EXPECT_NEAR(ip.elem().elem().elem().real(), realOf(n), 1e-12 * realOf(n));
  // The exact value is zero, so the tolerance has to be scaled by the norm instead of by the
  // expected value.
  EXPECT_NEAR(ip.elem().elem().elem().imag(), 0.0, 1e-12 * realOf(n));
  EXPECT_TRUE(sameOnEveryNode(ip));
  const Real ipr = innerProductReal(psi, psi, even);
  EXPECT_NEAR(realOf(ipr), realOf(ne), 1e-12 * realOf(n));
  EXPECT_TRUE(sameOnEveryNode(ipr));

  const Real nc = norm2(c);
  EXPECT_TRUE(sameOnEveryNode(nc));
  const Complex tc = sum(c);
  EXPECT_TRUE(sameOnEveryNode(tc));
  LatticePropagator p;
  fill_test::fill(p, 4);
  const Propagator tp = sum(p);
  EXPECT_TRUE(sameOnEveryNode(tp));
}

TEST_F(FieldReduce, TimeSliceSumsAddUpToTheTotal) {
  UnorderedSet slices;
  slices.make(TimeSliceFunc());
  LatticeReal r;
  fill_test::fill(r, 5);
  LatticeComplex c;
  fill_test::fill(c, 6);
  LatticeFermion psi;
  fill_test::fill(psi, 7);

  const multi1d<Real> rt = sumMulti(r, slices);
  const multi1d<Complex> ct = sumMulti(c * r, slices);
  const multi1d<Real> nt = sumMulti(localNorm2(psi), slices);
  // Must stop the test on failure, since the loop takes its bound from rt and indexes ct, nt and
  // slices with it.
  ASSERT_EQ(rt.size(), Layout::lattSize()[3]);
  double rsum = 0, cre = 0, cim = 0, nsum = 0;
  for (int t = 0; t < rt.size(); ++t) {
    rsum += realOf(rt[t]);
    cre += ct[t].elem().elem().elem().real();
    cim += ct[t].elem().elem().elem().imag();
    nsum += realOf(nt[t]);
    EXPECT_TRUE(sameOnEveryNode(rt[t])) << t;
    EXPECT_TRUE(sameOnEveryNode(ct[t])) << t;
    // Each slice sum equals the sum over that slice's subset.
    EXPECT_NEAR(realOf(rt[t]), realOf(sum(r, slices[t])), 1e-13);
  }
  const Real rtotal = sum(r);
  const Complex ctotal = sum(c * r);
  const Real ntotal = norm2(psi);
  EXPECT_NEAR(rsum, realOf(rtotal), 1e-12);
  EXPECT_NEAR(cre, ctotal.elem().elem().elem().real(), 1e-12);
  EXPECT_NEAR(cim, ctotal.elem().elem().elem().imag(), 1e-12);
  // Looser than the bounds above because this sum is larger: 512 sites x 24 words x a mean square
  // of about 1/3 gives roughly 4096.
  EXPECT_NEAR(nsum, realOf(ntotal), 1e-11);

  // A colour without sites gives zero; an empty subset sums to zero.
  UnorderedSet withEmpty;
  withEmpty.make(TimeSlicePlusEmptyFunc());
  const multi1d<Real> e = sumMulti(r, withEmpty);
  // No site contributes, so nothing rounds and exact zero is required. The array has 9 entries and
  // the empty colour is the last, index 8.
  EXPECT_EQ(realOf(e[e.size() - 1]), 0.0);
  EXPECT_EQ(realOf(sum(r, withEmpty[e.size() - 1])), 0.0);
}

TEST_F(FieldReduce, IntegerSumsCountExactly) {
  LatticeReal r;
  fill_test::fill(r, 8);
  LatticeInteger one = 1, none = 0;
  const Integer count = sum(where(r > 0.25, one, none));
  int want = 0;
  for (long long g = 0; g < Layout::vol(); ++g) {
    // A LatticeReal site has one word, hence word 0. The true comparison adds 1, and every node
    // counts the whole global lattice by itself.
    want += fill_test::mixed(8, g, 0) > 0.25;
  }
  EXPECT_EQ(count.elem().elem().elem().elem(), want);
  EXPECT_TRUE(sameOnEveryNode(count));
  const Integer evens = sum(one, even);
  // With even extents half the sites are even: 512 / 2 = 256.
  EXPECT_EQ(evens.elem().elem().elem().elem(), Layout::vol() / 2);
}

TEST_F(FieldReduce, ArraysOfFieldsAndScalarSums) {
  // The lengths differ on purpose: w[3] has no partner in v, and the expected inner product below
  // covers just the pairs 0, 1 and 2.
  multi1d<LatticeFermion> v(3), w(4);
  for (int k = 0; k < 4; ++k) {
    fill_test::fill(w[k], 20 + k);
  }
  for (int k = 0; k < 3; ++k) {
    fill_test::fill(v[k], 10 + k);
  }
  double n = 0, ip = 0;
  for (int k = 0; k < 3; ++k) {
    n += realOf(norm2(v[k], even));
    ip += realOf(innerProductReal(v[k], w[k], even));
  }
  const Real nv = norm2(v, even);
  const Real ipv = innerProductReal(v, w, even);
  EXPECT_NEAR(realOf(nv), n, 1e-12 * n);
  // Scaled by the norm, since terms of an inner product of unrelated fields can cancel and leave
  // ip close to zero.
  EXPECT_NEAR(realOf(ipv), ip, 1e-12 * std::fabs(n));
  EXPECT_TRUE(sameOnEveryNode(nv));
  EXPECT_TRUE(sameOnEveryNode(ipv));

  // A lattice-wide expression sums to its own value on every node.
  Complex z;
  fill_test::fill(z, 30);
  const Real zz = sum(localNorm2(z));
  const double zr = z.elem().elem().elem().real(), zi = z.elem().elem().elem().imag();
  // The value is counted once, not once per site or per node, so it must match exactly.
  EXPECT_EQ(realOf(zz), zr * zr + zi * zi);

  double words[3] = {1.0, 2.0, 3.0};
  Internal::globalSumArray(words, 3);
  // Unlike the lattice-wide sum above, each node's 3.0 is added here, giving 3 x the number of
  // nodes in place.
  EXPECT_EQ(words[2], 3.0 * Layout::numNodes());
  unsigned a = 4294967295u, b = 1u;
  Internal::sumAnUnsigned(&a, &b);
  // Unsigned addition wraps: 4294967295 + 1 = 2^32, which is 0 in 32 bits.
  EXPECT_EQ(a, 0u);
}

TEST_F(FieldReduce, CopymaskCopiesWhereTheMaskIsTrue) {
  LatticeColorMatrix d0, src;
  fill_test::fill(d0, 40);
  fill_test::fill(src, 41);
  LatticeReal r;
  fill_test::fill(r, 42);
  LatticeBoolean mask = r > 0.0;
  LatticeColorMatrix d = d0;
  copymask(d, mask, src);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const bool m = mask.elem(i).elem().elem().elem();
    EXPECT_TRUE(sameBits(d.elem(i), (m ? src : d0).elem(i)));
  }
  LatticeBoolean none = false;
  // Restores the starting value first; otherwise sites copied by the previous mask would differ
  // from d0.
  d = d0;
  copymask(d, none, src);
  EXPECT_TRUE(sameBits(d, d0));
}

} // namespace
