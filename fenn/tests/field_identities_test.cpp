// Identities of products and adjoint products on random fields: the fused
// forms against the explicit adjoint, and products stored over an operand.

#include "fill_fixture.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Fenn;
using fill_test::adjointOf;
using fill_test::maxDiff;
using fill_test::sameBits;

namespace {

// Checks at compile time which expression trees the adjoint products build, then checks at run
// time that their values are right. Each test fills fields from fixed seeds and walks a table of
// named lambdas, so a failure reports the form that broke. The first test compares fused forms
// with products of adjoints computed beforehand by adjointOf, within a rounding tolerance. The
// second assigns a product over one of its own operands and demands the bits a separate
// destination gets. Comparisons cover the sites of the calling node.
class FieldIdentities : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fill_test::useLattice({4, 4, 4, 4}); }
};

// The fused adjoint products build one node and agree with the explicit
// adjoint.
static_assert(std::is_same_v<decltype(adj(std::declval<LatticeColorMatrix&>()) * std::declval<LatticeColorMatrix&>()),
                             FennExpr<BinaryNode<OpAdjMultiply,
                                                 UnaryNode<OpIdentity, Reference<FennType<ColorMatrixSite, LatticeColorMatrix>>>,
                                                 Reference<FennType<ColorMatrixSite, LatticeColorMatrix>>>,
                                      LatticeColorMatrix>>);
using PlaquetteTree =
    decltype(((std::declval<LatticeColorMatrix&>() * std::declval<LatticeColorMatrix&>()) *
              adj(std::declval<LatticeColorMatrix&>())) *
             adj(std::declval<LatticeColorMatrix&>()));
using CmRef = Reference<FennType<ColorMatrixSite, LatticeColorMatrix>>;
// Both adj() factors are absorbed into OpMultiplyAdj nodes: each right operand is a plain
// reference under OpIdentity, so no separate adjoint node is left in the tree. The inner u * v
// stays an ordinary OpMultiply.
static_assert(std::is_same_v<PlaquetteTree::Expression_t,
                             BinaryNode<OpMultiplyAdj,
                                        BinaryNode<OpMultiplyAdj, BinaryNode<OpMultiply, CmRef, CmRef>,
                                                   UnaryNode<OpIdentity, CmRef>>,
                                        UnaryNode<OpIdentity, CmRef>>>);
// conj(a) * b conjugates first: no adjoint product.
static_assert(std::is_same_v<decltype(conj(std::declval<Complex&>()) * std::declval<Complex&>())::Expression_t,
                             BinaryNode<OpMultiply, UnaryNode<FnConjugate, Reference<FennType<ComplexSite, Complex>>>,
                                        Reference<FennType<ComplexSite, Complex>>>>);

TEST_F(FieldIdentities, AdjointProductFormsEqualTheExplicitAdjoint) {
  LatticeColorMatrix u, v;
  fill_test::fill(u, 1);
  fill_test::fill(v, 2);
  LatticePropagator p, q;
  fill_test::fill(p, 3);
  fill_test::fill(q, 4);
  LatticeFermion psi;
  fill_test::fill(psi, 5);
  LatticeHalfFermion h;
  fill_test::fill(h, 6);
  LatticeComplex c, d;
  fill_test::fill(c, 7);
  fill_test::fill(d, 8);
  // Adjoints are stored site by site up front, so the reference products below contain no adj()
  // node and cannot take the fused path being tested.
  const LatticeColorMatrix au = adjointOf(u), av = adjointOf(v);
  const LatticePropagator ap = adjointOf(p), aq = adjointOf(q);
  const LatticeComplex ac = adjointOf(c), ad = adjointOf(d);

  struct Case {
    std::string name;
    std::function<double()> diff;
  };
  // The lambdas capture the fields by reference and run later in the loop, so the fields must stay
  // alive and unchanged until then.
  const std::vector<Case> cases = {
      {"adj(U)*V", [&] { LatticeColorMatrix a = adj(u) * v, b = au * v; return maxDiff(a, b); }},
      {"U*adj(V)", [&] { LatticeColorMatrix a = u * adj(v), b = u * av; return maxDiff(a, b); }},
      {"adj(U)*adj(V)", [&] { LatticeColorMatrix a = adj(u) * adj(v), b = au * av; return maxDiff(a, b); }},
      {"adj(U)*psi", [&] { LatticeFermion a = adj(u) * psi, b = au * psi; return maxDiff(a, b); }},
      {"adj(U)*half", [&] { LatticeHalfFermion a = adj(u) * h, b = au * h; return maxDiff(a, b); }},
      {"adj(P)*Q", [&] { LatticePropagator a = adj(p) * q, b = ap * q; return maxDiff(a, b); }},
      {"P*adj(Q)", [&] { LatticePropagator a = p * adj(q), b = p * aq; return maxDiff(a, b); }},
      {"adj(P)*adj(Q)", [&] { LatticePropagator a = adj(p) * adj(q), b = ap * aq; return maxDiff(a, b); }},
      {"adj(P)*U", [&] { LatticePropagator a = adj(p) * u, b = ap * u; return maxDiff(a, b); }},
      {"adj(U)*P", [&] { LatticePropagator a = adj(u) * p, b = au * p; return maxDiff(a, b); }},
      {"adj(c)*d", [&] { LatticeComplex a = adj(c) * d, b = ac * d; return maxDiff(a, b); }},
      {"adj(c)*adj(d)", [&] { LatticeComplex a = adj(c) * adj(d), b = ac * ad; return maxDiff(a, b); }},
      {"(U*V)*adj(U)*adj(V)",
       [&] {
         // The parentheses on the left give the same nesting as PlaquetteTree, so this case runs
         // the tree whose type is asserted above.
         LatticeColorMatrix a = ((u * v) * adj(u)) * adj(v), b = ((u * v) * au) * av;
         return maxDiff(a, b);
       }},
  };
  for (const Case& k : cases) {
    // The bound is absolute, which suits operands whose words lie in [-1, 1). Bit equality would
    // be too strict, since fused and explicit forms may round differently.
    EXPECT_LT(k.diff(), 1e-14) << k.name;
  }
  // adj(adj(P)) is P itself.
  LatticePropagator pp = adj(adj(p));
  // Two adjoints transpose twice and flip the sign of each imaginary part twice; no step rounds,
  // so exact bits can be required.
  EXPECT_TRUE(sameBits(pp, p));
}

// A matrix product written element by element straight into its operand would feed finished
// elements into later ones. Such aliasing shows up here as a difference from the fresh result.
TEST_F(FieldIdentities, InPlaceProductEqualsAFreshDestination) {
  LatticeColorMatrix u0, v;
  fill_test::fill(u0, 51);
  fill_test::fill(v, 52);
  LatticeFermion psi0;
  fill_test::fill(psi0, 53);
  LatticePropagator p0, q;
  fill_test::fill(p0, 54);
  fill_test::fill(q, 55);
  LatticeComplex c0;
  fill_test::fill(c0, 56);

  struct Case {
    std::string name;
    std::function<bool()> same;
  };
  // Each lambda starts from its own copy of the source field, so cases don't affect one another.
  // The fresh result must be computed before the assignment, while the operand still holds its old
  // value. Compound forms are compared with the spelled-out expression, as in u - adj(u) for u -=
  // adj(u).
  const std::vector<Case> cases = {
      {"U = U*V", [&] { LatticeColorMatrix u = u0; LatticeColorMatrix fresh = u * v; u = u * v; return sameBits(u, fresh); }},
      {"U = V*U", [&] { LatticeColorMatrix u = u0; LatticeColorMatrix fresh = v * u; u = v * u; return sameBits(u, fresh); }},
      {"U = adj(U)*V", [&] { LatticeColorMatrix u = u0; LatticeColorMatrix fresh = adj(u) * v; u = adj(u) * v; return sameBits(u, fresh); }},
      {"U = adj(U)", [&] { LatticeColorMatrix u = u0; LatticeColorMatrix fresh = adj(u); u = adj(u); return sameBits(u, fresh); }},
      {"psi = U*psi", [&] { LatticeFermion x = psi0; LatticeFermion fresh = v * x; x = v * x; return sameBits(x, fresh); }},
      {"P = P*Q", [&] { LatticePropagator p = p0; LatticePropagator fresh = p * q; p = p * q; return sameBits(p, fresh); }},
      {"P = adj(P)*P", [&] { LatticePropagator p = p0; LatticePropagator fresh = adj(p) * p; p = adj(p) * p; return sameBits(p, fresh); }},
      {"c *= c", [&] { LatticeComplex c = c0; LatticeComplex fresh = c * c; c *= c; return sameBits(c, fresh); }},
      {"U -= adj(U)", [&] { LatticeColorMatrix u = u0; LatticeColorMatrix fresh = u - adj(u); u -= adj(u); return sameBits(u, fresh); }},
  };
  for (const Case& k : cases) {
    // Both sides evaluate the same arithmetic on the same input, so no tolerance is allowed.
    EXPECT_TRUE(k.same()) << k.name;
  }
}

} // namespace
