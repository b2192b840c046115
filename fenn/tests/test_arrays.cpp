// Arrays: storage order, views, resizing and element-wise copy; the
// uniquifying of lists.

#include "fenn/init.h"
#include "fenn/multi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Fenn::multi1d;
using Fenn::multi2d;
using Fenn::multi3d;

multi1d<int> list(std::initializer_list<int> v) {
  multi1d<int> a(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) {
    a[i++] = x;
  }
  return a;
}

TEST(FennArrays, AssignmentResizesOnlyWhenSizesDiffer) {
  multi1d<int> three = list({1, 2, 3});
  multi1d<int> four(4);
  four = three;
  ASSERT_EQ(four.size(), 3);
  EXPECT_EQ(four[2], 3);

  multi1d<int> other(3);
  const int* storage = other.data();
  other = three;
  EXPECT_EQ(other.data(), storage);
  EXPECT_EQ(other[0], 1);
  EXPECT_NE(other.data(), three.data());
}

TEST(FennArrays, ResizeDiscardsAndFillSetsEveryElement) {
  multi1d<int> a(5);
  a = 7;
  for (int i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], 7);
  }
  a.resize(2);
  EXPECT_EQ(a.size(), 2);
  a.resize(list({1}), 6);
  EXPECT_EQ(a.size(), 6);
  EXPECT_FALSE(a.borrowed());
}

TEST(FennArrays, ElementWiseArithmetic) {
  multi1d<int> a = list({1, 2, 3});
  const multi1d<int> b = list({10, 20, 30});
  a += b;
  EXPECT_EQ(a[2], 33);
  a -= list({1, 1, 1});
  EXPECT_EQ(a[0], 10);
  a *= list({2, 3, 4});
  EXPECT_EQ(a[0], 20);
  EXPECT_EQ(a[1], 63);
  EXPECT_EQ(a[2], 128);
}

TEST(FennArrays, TwoDimensionalRowsAreViewsOfTheStorage) {
  multi2d<int> m(2, 3);
  EXPECT_EQ(m.size2(), 2);
  EXPECT_EQ(m.size1(), 3);
  EXPECT_EQ(m.size(), 6);
  for (int i = 0; i < 6; ++i) {
    m.data()[i] = i;
  }
  multi1d<int> row = m[1];
  EXPECT_TRUE(row.borrowed());
  EXPECT_EQ(row.size(), 3);
  EXPECT_EQ(row.data(), m.data() + 3);
  EXPECT_EQ(m[1][2], 5);
  EXPECT_EQ(m(1, 2), 5);

  m[1] = list({7, 8, 9});
  EXPECT_EQ(m.data()[3], 7);
  EXPECT_EQ(m.data()[5], 9);
  EXPECT_EQ(m.data()[0], 0);

  // A copy of a view owns its storage.
  const multi1d<int> view = m[0];
  multi1d<int> copy(view);
  EXPECT_FALSE(copy.borrowed());
  copy[0] = 42;
  EXPECT_EQ(m(0, 0), 0);
}

TEST(FennArrays, ThreeDimensionalPlanesAreViews) {
  multi3d<int> c;
  c.resize(2, 3, 4);
  EXPECT_EQ(c.size3(), 2);
  EXPECT_EQ(c.size2(), 3);
  EXPECT_EQ(c.size1(), 4);
  for (int i = 0; i < c.size(); ++i) {
    c.data()[i] = i;
  }
  multi2d<int> plane = c[1];
  EXPECT_TRUE(plane.borrowed());
  EXPECT_EQ(plane.size1(), 4);
  EXPECT_EQ(plane.size2(), 3);
  EXPECT_EQ(plane.size(), 12);
  EXPECT_EQ(plane.data(), c.data() + 12);
  EXPECT_EQ(c[1][2][3], (1 * 3 + 2) * 4 + 3);
  EXPECT_EQ(c(1, 2, 3), (1 * 3 + 2) * 4 + 3);
  c[1][2][3] = -1;
  EXPECT_EQ(c.data()[23], -1);
}

TEST(FennArrays, MultiDimensionalAssignmentTakesTheSourceExtents) {
  multi2d<int> a(2, 2);
  a = 1;
  multi2d<int> b(3, 5);
  b = 4;
  a = b;
  EXPECT_EQ(a.size2(), 3);
  EXPECT_EQ(a.size1(), 5);
  EXPECT_EQ(a(2, 4), 4);
  EXPECT_NE(a.data(), b.data());

  multi3d<double> c(1, 2, 3);
  c = 0.5;
  multi3d<double> d;
  d = c;
  EXPECT_EQ(d.size(), 6);
  EXPECT_EQ(d(0, 1, 2), 0.5);
}

TEST(FennArrays, NestedArraysAndStringsCopyDeeply) {
  multi1d<multi1d<int>> tables(2);
  tables[0] = list({1, 2});
  tables[1] = list({3});
  multi1d<multi1d<int>> copy = tables;
  copy[0][0] = 99;
  EXPECT_EQ(tables[0][0], 1);
  EXPECT_EQ(copy[1].size(), 1);
  EXPECT_NE(copy[1].data(), tables[1].data());

  multi1d<std::string> names(2);
  names[0] = "even";
  names[1] = "odd";
  multi1d<std::string> more(1);
  more = names;
  EXPECT_EQ(more.size(), 2);
  EXPECT_EQ(more[1], "odd");
}

TEST(FennArrays, MovedArraysKeepTheirStorage) {
  multi1d<int> a = list({4, 5, 6});
  const int* storage = a.data();
  multi1d<int> b(std::move(a));
  EXPECT_EQ(b.data(), storage);
  EXPECT_EQ(b.size(), 3);

  // Moving into a view writes through it, as a copy would.
  multi2d<int> m(2, 3);
  m = 0;
  m[0] = list({1, 2, 3});
  EXPECT_EQ(m(0, 1), 2);
}

TEST(FennArrays, UniquifyKeepsFirstAppearanceOrder) {
  struct Case {
    std::initializer_list<int> in;
    std::initializer_list<int> out;
  };
  const Case cases[] = {
      {{3, 3, 1, 3, 2, 1}, {3, 1, 2}},
      {{5}, {5}},
      {{1, 2, 1, 2, 1, 2}, {1, 2}},
      {{0, 0, 0}, {0}},
  };
  for (const Case& c : cases) {
    const multi1d<int> got = Fenn::uniquify_list(list(c.in));
    const multi1d<int> want = list(c.out);
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i], want[i]);
    }
  }
  EXPECT_EQ(Fenn::uniquify_list(multi1d<int>()).size(), 0);
}

} // namespace
