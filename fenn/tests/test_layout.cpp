// Layout tables and the default sets, over several lattices on whatever node
// grid the job has. A lattice that the declared grid cannot hold is skipped.

#include "fenn/dims.h"
#include "fenn/layout.h"
#include "fenn/subset.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Fenn::Layout;
using Fenn::multi1d;
using Fenn::Nd;

// The list order is kept, so the first entry becomes the extent or coordinate of direction 0.
multi1d<int> vec(std::initializer_list<int> v) {
  multi1d<int> a(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) {
    a[i++] = x;
  }
  return a;
}

// Whether the grid already declared (by "-geom" or an earlier layout) can
// hold the lattice; with no grid yet the layer chooses one.
bool fits(const multi1d<int>& L) {
  // With no grid declared there is nothing to conflict with, and the dimensions must not be asked
  // for yet.
  if (!Sorv_logical_topology_is_declared()) {
    return true;
  }
  const int* P = Sorv_get_logical_dimensions();
  for (int m = 0; m < Nd; ++m) {
    // Direction 0 is halved so that every node gets an even extent there. With L[0] = 6 over two
    // nodes, 3 % 2 is 1 and the lattice is refused, although 6 itself divides by 2.
    const int layout = m == 0 ? L[m] / 2 : L[m];
    if (layout % P[m] != 0) {
      return false;
    }
  }
  return true;
}

// The lattice size has to be set before create() builds the layout from it. On false the previous
// layout is left as it was, and the callers skip their test.
bool makeLayout(const multi1d<int>& L) {
  if (!fits(L)) {
    return false;
  }
  Layout::setLattSize(L);
  Layout::create();
  return true;
}

// Bit 0 of the coordinate sum gives 0 for an even site and 1 for an odd one, the same numbers as
// the colours of the even and odd subsets.
int parity(const multi1d<int>& x) { return (x[0] + x[1] + x[2] + x[3]) & 1; }

class FennLayoutTables : public testing::TestWithParam<std::vector<int>> {};

TEST_P(FennLayoutTables, IndexFunctionsRoundTripOverEverySite) {
  const std::vector<int>& p = GetParam();
  const multi1d<int> L = vec({p[0], p[1], p[2], p[3]});
  if (!makeLayout(L)) {
    GTEST_SKIP() << "lattice does not fit the declared node grid";
  }
  const int V = Layout::vol();
  const int Vs = Layout::sitesOnNode();
  const int N = Layout::numNodes();
  ASSERT_EQ(V, p[0] * p[1] * p[2] * p[3]);
  // The product is formed in long long so that it cannot overflow int before the comparison.
  ASSERT_EQ(static_cast<long long>(Vs) * N, V);
  const multi1d<int>& S = Layout::subgridLattSize();
  const multi1d<int>& P = Layout::logicalSize();
  for (int m = 0; m < Nd; ++m) {
    EXPECT_EQ(S[m] * P[m], L[m]);
  }
  EXPECT_EQ(S[0] % 2, 0);

  // Every global site is reached exactly once from (node, local index), the
  // owner holds it inside its block, and its parity decides its half.
  std::vector<int> hits(static_cast<std::size_t>(V), 0);
  // Each node walks the sites of all nodes, not just its own, so it checks the complete map by
  // itself.
  for (int n = 0; n < N; ++n) {
    const multi1d<int> c = Layout::getLogicalCoordFrom(n);
    EXPECT_EQ(Layout::getNodeNumberFrom(c), n);
    for (int i = 0; i < Vs; ++i) {
      const multi1d<int> x = Layout::siteCoords(n, i);
      // k is the site's position in the whole lattice with direction 0 running fastest. The two
      // range checks must come before it is used as an index into hits.
      const int k = Fenn::local_site(x, L);
      ASSERT_GE(k, 0);
      ASSERT_LT(k, V);
      ++hits[static_cast<std::size_t>(k)];
      // These three checks invert siteCoords: the coordinates must lead back to the node and local
      // index they came from, whether given as a vector or as the global number k.
      ASSERT_EQ(Layout::nodeNumber(x), n);
      ASSERT_EQ(Layout::linearSiteIndex(x), i);
      ASSERT_EQ(Layout::linearSiteIndex(k), i);
      // The first half of the local indices holds even sites and the second half odd ones, which
      // is what lets both subsets be plain ranges.
      ASSERT_EQ(parity(x), i < Vs / 2 ? 0 : 1) << "node " << n << " index " << i;
      const multi1d<int> nc = Layout::nodeCoord(x);
      for (int m = 0; m < Nd; ++m) {
        ASSERT_EQ(nc[m], c[m]);
        // A node owns a contiguous block in every direction. With a local extent of 4, the node at
        // coordinate 1 holds global coordinates 4 to 7.
        ASSERT_GE(x[m], c[m] * S[m]);
        ASSERT_LT(x[m], (c[m] + 1) * S[m]);
      }
    }
  }
  // A count of 1 everywhere rules out both gaps and duplicates. The loop then goes the other way,
  // from the global number to node and index and back.
  for (int k = 0; k < V; ++k) {
    ASSERT_EQ(hits[static_cast<std::size_t>(k)], 1) << "site " << k;
    const multi1d<int> x = Fenn::crtesn(k, L);
    ASSERT_EQ(Fenn::local_site(Layout::siteCoords(Layout::nodeNumber(x), Layout::linearSiteIndex(x)), L), k);
  }

  // This node's own coordinates agree with the layer's.
  const multi1d<int> mine = Layout::getLogicalCoordFrom(Layout::nodeNumber());
  for (int m = 0; m < Nd; ++m) {
    EXPECT_EQ(Layout::nodeCoord()[m], mine[m]);
  }
}

TEST_P(FennLayoutTables, DefaultSetsCoverTheNodeOnce) {
  const std::vector<int>& p = GetParam();
  const multi1d<int> L = vec({p[0], p[1], p[2], p[3]});
  if (!makeLayout(L)) {
    GTEST_SKIP() << "lattice does not fit the declared node grid";
  }
  const int Vs = Layout::sitesOnNode();
  const int me = Layout::nodeNumber();

  // Ranges include their end, so the last index is one less than the count.
  EXPECT_EQ(Fenn::all.start(), 0);
  EXPECT_EQ(Fenn::all.end(), Vs - 1);
  EXPECT_EQ(Fenn::all.numSiteTable(), Vs);
  EXPECT_EQ(Fenn::even.start(), 0);
  EXPECT_EQ(Fenn::even.end(), Vs / 2 - 1);
  EXPECT_EQ(Fenn::odd.start(), Vs / 2);
  EXPECT_EQ(Fenn::odd.end(), Vs - 1);
  EXPECT_EQ(Fenn::even.color(), 0);
  EXPECT_EQ(Fenn::odd.color(), 1);
  EXPECT_TRUE(Fenn::even.hasOrderedRep());
  EXPECT_EQ(Fenn::even.numSiteTable() + Fenn::odd.numSiteTable(), Vs);
  EXPECT_EQ(Fenn::rb.numSubsets(), 2);
  EXPECT_EQ(Fenn::set_all.numSubsets(), 1);
  for (int i = 0; i < Vs; ++i) {
    ASSERT_EQ(Fenn::rb.latticeColoring()[i], parity(Layout::siteCoords(me, i)));
    if (i < Vs / 2) {
      ASSERT_EQ(Fenn::even.siteTable()[i], i);
    } else {
      // The odd table counts from 0 while its sites start at Vs / 2, hence the shift of the index.
      ASSERT_EQ(Fenn::odd.siteTable()[i - Vs / 2], i);
    }
  }

  // mcb: every local site in exactly one table, tables increasing, and the
  // colour of each site from its coordinates.
  ASSERT_EQ(Fenn::mcb.numSubsets(), 32);
  // seen counts how often a local site turns up in the tables, while total adds up the sizes the
  // subsets report. Together they catch a site listed twice, one left out, or a wrong size.
  std::vector<int> seen(static_cast<std::size_t>(Vs), 0);
  int total = 0;
  for (int c = 0; c < 32; ++c) {
    const Fenn::UnorderedSubset& s = Fenn::mcb[c];
    EXPECT_EQ(s.color(), c);
    const multi1d<int>& t = s.siteTable();
    total += s.numSiteTable();
    for (int l = 0; l < t.size(); ++l) {
      ASSERT_GE(t[l], 0);
      ASSERT_LT(t[l], Vs);
      if (l > 0) {
        // Strictly increasing entries also exclude a duplicate within one table.
        ASSERT_LT(t[l - 1], t[l]);
      }
      ++seen[static_cast<std::size_t>(t[l])];
      ASSERT_EQ(Fenn::mcb.latticeColoring()[t[l]], c);
    }
    // A subset with an ordered representation must be a range without holes, so its length equals
    // its table size. Otherwise both bounds are -1 and only the site table may be used.
    if (s.hasOrderedRep()) {
      EXPECT_EQ(s.end() - s.start() + 1, s.numSiteTable());
    } else {
      EXPECT_EQ(s.start(), -1);
      EXPECT_EQ(s.end(), -1);
    }
  }
  EXPECT_EQ(total, Vs);
  for (int i = 0; i < Vs; ++i) {
    ASSERT_EQ(seen[static_cast<std::size_t>(i)], 1);
    const multi1d<int> x = Layout::siteCoords(me, i);
    int colour = 0;
    for (int m = 0; m < Nd; ++m) {
      colour += (x[m] % 2) << m;
    }
    // The low four bits hold the parity of each coordinate, and bit 4 the parity of the summed
    // half coordinates. For x = {3, 1, 0, 0} that is 1 + 2 = 3, then 3/2 + 1/2 = 1 in integers
    // adds 16, giving 19.
    colour += 16 * (((x[0] / 2) + (x[1] / 2) + (x[2] / 2) + (x[3] / 2)) % 2);
    ASSERT_EQ(Fenn::mcb.latticeColoring()[i], colour);
  }

  // The checkerboard made as an unordered set has the same two ranges.
  Fenn::UnorderedSet urb;
  urb.make(Fenn::SetRBFunc());
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(urb[c].hasOrderedRep());
    EXPECT_EQ(urb[c].start(), Fenn::rb[c].start());
    EXPECT_EQ(urb[c].end(), Fenn::rb[c].end());
  }
}

INSTANTIATE_TEST_SUITE_P(Lattices, FennLayoutTables,
                         testing::Values(std::vector<int>{4, 4, 4, 4}, std::vector<int>{6, 4, 4, 8},
                                         std::vector<int>{8, 4, 4, 2}),
                         [](const testing::TestParamInfo<std::vector<int>>& i) {
                           // The extents are joined without a separator, so {6, 4, 4, 8} becomes
                           // 6448. GoogleTest needs these names to be unique within the suite.
                           std::string s;
                           for (int v : i.param) {
                             s += std::to_string(v);
                           }
                           return s;
                         });

TEST(FennLayout, WorkedValuesOnOneNode) {
  const multi1d<int> L = vec({4, 2, 2, 2});
  // The node count is tested first, so on several nodes the short circuit leaves the current
  // layout untouched.
  if (Layout::numNodes() != 1 || !makeLayout(L)) {
    GTEST_SKIP() << "the worked values are those of a single node";
  }
  EXPECT_EQ(Layout::sitesOnNode(), 32);
  struct Case {
    std::initializer_list<int> x;
    int index;
  };
  // The expected index is half the global number, plus 16 for an odd site. {1, 1, 0, 0} has number
  // 1 + 4 = 5 and is even, so 5 / 2 = 2; {0, 1, 0, 0} has number 4 and is odd, so 2 + 16 = 18.
  const Case cases[] = {{{0, 0, 0, 0}, 0},  {{1, 0, 0, 0}, 16}, {{2, 0, 0, 0}, 1},
                        {{3, 0, 0, 0}, 17}, {{0, 1, 0, 0}, 18}, {{1, 1, 0, 0}, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Layout::linearSiteIndex(vec(c.x)), c.index);
  }
  const multi1d<int> x = Layout::siteCoords(0, 2);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 1);
  EXPECT_EQ(x[2], 0);
  EXPECT_EQ(x[3], 0);
  // The integer form takes the global number: site 1 is {1, 0, 0, 0}, the second case above.
  EXPECT_EQ(Layout::linearSiteIndex(1), 16);

  EXPECT_EQ(Fenn::even.end(), 15);
  EXPECT_EQ(Fenn::odd.start(), 16);
  EXPECT_EQ(Fenn::even.numSiteTable(), 16);
}

TEST(FennLayout, CoordinateHelpers) {
  const multi1d<int> ext = vec({3, 4, 5});
  // The helpers take their dimension from the vector, here three instead of Nd. For k = 17 the
  // coordinates are {2, 1, 1}, and 2 + 3 * (1 + 4 * 1) gives 17 again.
  for (int k = 0; k < 60; ++k) {
    const multi1d<int> c = Fenn::crtesn(k, ext);
    EXPECT_EQ(c[0] + 3 * (c[1] + 4 * c[2]), k);
    EXPECT_EQ(Fenn::local_site(c, ext), k);
  }
  EXPECT_EQ(Fenn::local_site(vec({5}), vec({7})), 5);
  const multi1d<int> minimal = Layout::minimalLayoutMapping();
  ASSERT_EQ(minimal.size(), Nd);
  EXPECT_EQ(minimal[0], 2);
  EXPECT_EQ(minimal[1] * minimal[2] * minimal[3], 1);
}

TEST(FennSets, ThirtyTwoColourValuesAndEmptyColours) {
  const Fenn::Set32CBFunc f;
  // Coordinates 0 and 2 are odd, which sets bits 0 and 2, and all halves are zero. In the next
  // case no coordinate is odd, but 2 / 2 = 1 sets bit 4 alone.
  EXPECT_EQ(f(vec({1, 0, 1, 0})), 5);
  EXPECT_EQ(f(vec({2, 0, 0, 0})), 16);
  EXPECT_EQ(f(vec({3, 1, 0, 0})), 19);
  EXPECT_EQ(f(vec({0, 0, 0, 0})), 0);
  EXPECT_EQ(Fenn::SetRBFunc()(vec({1, 1, 1, 0})), 1);
  // A coordinate vector without elements has an empty sum, so its colour is 0.
  EXPECT_EQ(Fenn::SetRBFunc()(multi1d<int>()), 0);

  if (!makeLayout(vec({4, 4, 4, 4}))) {
    GTEST_SKIP() << "lattice does not fit the declared node grid";
  }
  // Three colours, the last one never used.
  struct TwoOfThree : Fenn::SetFunc {
    int operator()(const multi1d<int>& x) const override { return (x[0] + x[1] + x[2] + x[3]) & 1; }
    // The set has as many subsets as this declares, not as many as the colours that occur, so
    // colour 2 exists and is empty.
    int numSubsets() const override { return 3; }
  };
  Fenn::OrderedSet os;
  os.make(TwoOfThree());
  // An empty ordered subset runs from 0 to -1, so a loop from start to end does nothing and end -
  // start + 1 is 0.
  EXPECT_EQ(os[2].start(), 0);
  EXPECT_EQ(os[2].end(), -1);
  EXPECT_EQ(os[2].numSiteTable(), 0);
  Fenn::UnorderedSet us;
  us.make(TwoOfThree());
  // An empty unordered subset has -1 for both bounds, from which end - start + 1 would give 1.
  // Code must ask hasOrderedRep() before using the range.
  EXPECT_FALSE(us[2].hasOrderedRep());
  EXPECT_EQ(us[2].start(), -1);
  EXPECT_EQ(us[2].end(), -1);
  EXPECT_EQ(us[2].numSiteTable(), 0);

  // Making a set again rebuilds it.
  os.make(Fenn::SetAllFunc());
  // The three earlier subsets must be gone, leaving one that holds every site of the node.
  EXPECT_EQ(os.numSubsets(), 1);
  EXPECT_EQ(os[0].numSiteTable(), Layout::sitesOnNode());
}

} // namespace
