// The three-index tensors and the table of four-direction paths against
// their definitions: the sign of a permutation counted by its inversions,
// the symmetries of each tensor, and the E patterns' tracelessness.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "util/ferm/antisymtensor.h"
#include "util/ferm/etensor.h"
#include "util/ferm/stag_flavor_ops.h"
#include "util/ferm/symtensor.h"

using namespace Tamrik;
using Tamrik::StaggeredFlavorOperators::AntiSymmetricTensor4D;

namespace {

// +1 or -1 for a permutation of 0..n-1 (by its inversions), 0 otherwise.
int parity(const std::vector<int>& p) {
  std::set<int> seen(p.begin(), p.end());
  if (seen.size() != p.size()) {
    return 0;
  }
  int inversions = 0;
  for (size_t a = 0; a < p.size(); ++a) {
    for (size_t b = a + 1; b < p.size(); ++b) {
      inversions += p[a] > p[b];
    }
  }
  return inversions % 2 == 0 ? 1 : -1;
}

TEST(Tensors, LeviCivitaAndItsUnsignedCompanion) {
  int sum_anti = 0, sum_sym = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        const int e = parity({i, j, k});
        EXPECT_EQ(antiSymTensor3d(i, j, k), e) << i << j << k;
        EXPECT_EQ(symTensor3d(i, j, k), e * e) << i << j << k;
        // Antisymmetric, and symmetric, under every swap.
        EXPECT_EQ(antiSymTensor3d(j, i, k), -antiSymTensor3d(i, j, k));
        EXPECT_EQ(antiSymTensor3d(i, k, j), -antiSymTensor3d(i, j, k));
        EXPECT_EQ(symTensor3d(j, i, k), symTensor3d(i, j, k));
        EXPECT_EQ(symTensor3d(k, j, i), symTensor3d(i, j, k));
        sum_anti += antiSymTensor3d(i, j, k);
        sum_sym += symTensor3d(i, j, k);
      }
    }
  }
  EXPECT_EQ(sum_anti, 0);
  EXPECT_EQ(sum_sym, 6);
}

// Two diagonal, traceless and independent patterns, each with two non-zero
// entries.
TEST(Tensors, EPatternsSpanTheTracelessDiagonals) {
  int sum = 0;
  for (int a = 0; a < 2; ++a) {
    int trace = 0, nonzero = 0;
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        const int e = ETensor3d(a, j, k);
        EXPECT_EQ(e, ETensor3d(a, k, j));
        if (j != k) {
          EXPECT_EQ(e, 0);
        }
        trace += j == k ? e : 0;
        nonzero += e != 0;
        sum += e;
      }
    }
    EXPECT_EQ(trace, 0) << a;
    EXPECT_EQ(nonzero, 2) << a;
  }
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(ETensor3d(0, 0, 0), 1);
  EXPECT_EQ(ETensor3d(0, 1, 1), -1);
  EXPECT_EQ(ETensor3d(1, 1, 1), 1);
  EXPECT_EQ(ETensor3d(1, 2, 2), -1);
  EXPECT_EQ(ETensor3d(1, 0, 0), 0);
}

TEST(Tensors, FourDirectionPathsAreThe24PermutationsWithTheirParities) {
  std::set<std::vector<int>> rows;
  for (int r = 0; r < 24; ++r) {
    const Fenn::multi1d<int> d = AntiSymmetricTensor4D::eps_indx(r);
    ASSERT_EQ(d.size(), 4);
    const std::vector<int> p = {d[0], d[1], d[2], d[3]};
    EXPECT_NE(parity(p), 0) << r;
    EXPECT_EQ(AntiSymmetricTensor4D::eps_sign(r).elem().elem().elem().elem(), parity(p)) << r;
    EXPECT_EQ(d[0], r / 6) << r;
    rows.insert(p);
  }
  EXPECT_EQ(rows.size(), 24u);
  // A copy: changing it leaves the table as it was.
  Fenn::multi1d<int> d = AntiSymmetricTensor4D::eps_indx(5);
  d[0] = 3;
  EXPECT_EQ(AntiSymmetricTensor4D::eps_indx(5)[0], 0);
}

} // namespace
