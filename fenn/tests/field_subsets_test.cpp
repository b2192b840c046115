// Assignments through sub-lattice views write exactly the sites of their
// subset, ordered or unordered; an empty subset evaluates nothing.

#include "fill_fixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace Fenn;
using fill_test::sameBits;

namespace {

// Colour (x + 2y + 3z + t) mod 3: never contiguous on a node.
class Mod3Func : public SetFunc {
public:
  int operator()(const multi1d<int>& x) const override { return (x[0] + 2 * x[1] + 3 * x[2] + x[3]) % 3; }
  int numSubsets() const override { return 3; }
};

// Colour 0 or 1 by parity; colour 2 is carried by no site.
class EmptyThirdFunc : public SetFunc {
public:
  int operator()(const multi1d<int>& x) const override { return (x[0] + x[1] + x[2] + x[3]) & 1; }
  int numSubsets() const override { return 3; }
};

class FieldSubsets : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fill_test::useLattice({4, 4, 4, 8}); }
};

// Sites of an ordered subset are its range; of an unordered one its table.
std::vector<bool> membership(const Subset& s) {
  std::vector<bool> in(static_cast<std::size_t>(Layout::sitesOnNode()), false);
  for (int j = 0; j < s.numSiteTable(); ++j) {
    in[static_cast<std::size_t>(s.siteTable()[j])] = true;
  }
  return in;
}

// Runs form on a copy of x0 and checks: sites outside s keep their bits,
// sites inside equal the whole-field form's result.
template <class T, class S>
void checkView(const std::string& name, const OLattice<T>& x0, const S& s,
               const std::function<void(OLattice<T>&, const S&)>& viewForm,
               const std::function<void(OLattice<T>&)>& wholeForm) {
  OLattice<T> x = x0;
  viewForm(x, s);
  OLattice<T> all_ = x0;
  wholeForm(all_);
  const std::vector<bool> in = membership(s);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    if (in[static_cast<std::size_t>(i)]) {
      EXPECT_TRUE(sameBits(x.elem(i), all_.elem(i))) << name << " site " << i;
    } else {
      EXPECT_TRUE(sameBits(x.elem(i), x0.elem(i))) << name << " site " << i << " outside the subset was written";
    }
  }
}

TEST_F(FieldSubsets, EvenViewLeavesOddSitesUntouched) {
  LatticeFermion x0, y;
  fill_test::fill(x0, 1);
  fill_test::fill(y, 2);
  LatticeColorMatrix u;
  fill_test::fill(u, 3);
  Real a = 0.75;
  using F = LatticeFermion;
  using V = std::function<void(F&, const OrderedSubset&)>;
  using W = std::function<void(F&)>;
  struct Case {
    std::string name;
    V view;
    W whole;
  };
  const std::vector<Case> cases = {
      {"= y", [&](F& x, const OrderedSubset& s) { x[s] = y; }, [&](F& x) { x = y; }},
      {"= U*y", [&](F& x, const OrderedSubset& s) { x[s] = u * y; }, [&](F& x) { x = u * y; }},
      {"+= y", [&](F& x, const OrderedSubset& s) { x[s] += y; }, [&](F& x) { x += y; }},
      {"-= a*y", [&](F& x, const OrderedSubset& s) { x[s] -= a * y; }, [&](F& x) { x -= a * y; }},
      {"*= a", [&](F& x, const OrderedSubset& s) { x[s] *= a; }, [&](F& x) { x *= a; }},
      {"*= 3", [&](F& x, const OrderedSubset& s) { x[s] *= 3; }, [&](F& x) { x *= 3; }},
      {"/= a", [&](F& x, const OrderedSubset& s) { x[s] /= a; }, [&](F& x) { x /= a; }},
      {"= zero", [&](F& x, const OrderedSubset& s) { x[s] = zero; }, [&](F& x) { x = zero; }},
      {"= x*a (self)", [&](F& x, const OrderedSubset& s) { x[s] = x * a; }, [&](F& x) { x = x * a; }},
  };
  for (const Case& k : cases) {
    checkView<FermionSite, OrderedSubset>("even " + k.name, x0, even, k.view, k.whole);
    checkView<FermionSite, OrderedSubset>("odd " + k.name, x0, odd, k.view, k.whole);
  }
  // even then odd completes the whole field.
  LatticeFermion x = x0;
  x[even] = u * y;
  x[odd] = u * y;
  LatticeFermion w = u * y;
  EXPECT_TRUE(sameBits(x, w));
}

TEST_F(FieldSubsets, UnorderedViewWritesOnlyItsTable) {
  UnorderedSet set;
  set.make(Mod3Func());
  LatticeColorMatrix x0, u, v;
  fill_test::fill(x0, 11);
  fill_test::fill(u, 12);
  fill_test::fill(v, 13);
  using F = LatticeColorMatrix;
  for (int colour = 0; colour < 3; ++colour) {
    const UnorderedSubset& s = set[colour];
    const std::string tag = "colour " + std::to_string(colour);
    checkView<ColorMatrixSite, UnorderedSubset>(
        tag + " = U*V", x0, s, [&](F& x, const UnorderedSubset& ss) { x[ss] = u * v; }, [&](F& x) { x = u * v; });
    checkView<ColorMatrixSite, UnorderedSubset>(
        tag + " += adj(U)", x0, s, [&](F& x, const UnorderedSubset& ss) { x[ss] += adj(u); },
        [&](F& x) { x += adj(u); });
    checkView<ColorMatrixSite, UnorderedSubset>(
        tag + " = zero", x0, s, [&](F& x, const UnorderedSubset& ss) { x[ss] = zero; }, [&](F& x) { x = zero; });
  }
  // The three colours together cover every site once.
  LatticeColorMatrix x = x0;
  for (int colour = 0; colour < 3; ++colour) {
    x[set[colour]] = u * v;
  }
  LatticeColorMatrix w = u * v;
  EXPECT_TRUE(sameBits(x, w));
}

TEST_F(FieldSubsets, EmptySubsetsEvaluateNothing) {
  OrderedSet oset;
  oset.make(EmptyThirdFunc());
  UnorderedSet uset;
  uset.make(EmptyThirdFunc());
  const OrderedSubset& oe = oset[2];
  const UnorderedSubset& ue = uset[2];
  ASSERT_EQ(oe.start(), 0);
  ASSERT_EQ(oe.end(), -1);
  ASSERT_EQ(ue.numSiteTable(), 0);

  LatticeInteger n0, n;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    n0.elem(i) = IntegerSite(RScalar<int>(i + 1));
  }
  LatticeInteger zeroes = 0;
  n = n0;
  // An integer division by zero would end the job if any site were visited.
  n[oe] = n0 / zeroes;
  n[ue] = n0 / zeroes;
  n[oe] += n0 % zeroes;
  n[oe] = zero;
  n[ue] = zero;
  EXPECT_TRUE(sameBits(n, n0));
  // A tree that is built and never assigned reads nothing either.
  auto unused = n0 / zeroes;
  (void)unused;

  // A lattice-wide destination is computed once, whatever subset is passed.
  Integer count = 0, one = 1;
  evaluate(count, OpAddAssign(), fennIdentity(one), oe);
  evaluate(count, OpAddAssign(), fennIdentity(one), ue);
  EXPECT_EQ(count.elem().elem().elem().elem(), 2);
}

} // namespace
