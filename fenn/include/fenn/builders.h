#pragma once
// The operators and functions on fields, lattice-wide scalars and
// expressions: each builds one node of an expression tree and returns the
// unevaluated FennExpr; none reads a site, allocates or communicates.
//
// Operands: a field or named lattice-wide scalar enters by reference, a
// temporary lattice-wide scalar and a sub-expression by value, a plain number
// as a lattice-wide real or integer of the other operand's word type. A
// combination without a site rule matches no builder and does not compile.
//
// Rewrites: adj(x) * y, x * adj(y) and adj(x) * adj(y) become one adjoint
// product with x and y under OpIdentity; trace(x * y) becomes
// FnTraceMultiply, trace(adj(x) * y) FnLocalInnerProduct, real(trace(x))
// FnRealTrace and real(localInnerProduct(x, y)) FnLocalInnerProductReal.

#include "fenn/field.h"

#include <type_traits>
#include <utility>

namespace Fenn {

namespace Internal {

// The container of an operand; a number takes the word type of Other.
template <class X, class Other>
struct OperandContainer {
  using Type_t = typename std::remove_cvref_t<X>::Container_t;
};
template <class X, class Other>
  requires PlainNumber<X>
struct OperandContainer<X, Other> {
  using Type_t =
      typename SimpleScalar<typename WordType<typename std::remove_cvref_t<Other>::Container_t>::Type_t>::Type_t;
};
template <class X, class Other>
using Container_t = typename OperandContainer<X, Other>::Type_t;

template <class X>
struct IsOScalar : std::false_type {};
template <class T>
struct IsOScalar<OScalar<T>> : std::true_type {};

// The leaf of an operand, Other naming the word type for a number.
template <class Other, class X>
auto makeLeaf(X&& x) {
  using D = std::remove_cvref_t<X>;
  if constexpr (PlainNumber<D>) {
    using S = Container_t<D, Other>;
    return S(static_cast<typename WordType<S>::Type_t>(x));
  } else if constexpr (IsOScalar<D>::value && !std::is_lvalue_reference_v<X>) {
    // A scalar made within the statement is copied into the tree.
    return D(x);
  } else {
    return typename CreateLeaf<D>::Leaf_t(CreateLeaf<D>::make(x));
  }
}
template <class X, class Other>
using Leaf_t = decltype(makeLeaf<Other>(std::declval<X>()));

template <class L, class R>
concept BinaryOperands = (FennOperand<L> && (FennOperand<R> || PlainNumber<R>)) || (PlainNumber<L> && FennOperand<R>);

template <class Op, class L, class R>
concept BinaryBuildable = BinaryOperands<L, R> &&
                          requires { typename BinaryReturn<Container_t<L, R>, Container_t<R, L>, Op>::Type_t; };

template <class Op, class X>
concept UnaryBuildable =
    FennOperand<X> && requires { typename UnaryReturn<typename std::remove_cvref_t<X>::Container_t, Op>::Type_t; };

template <class Op, class L, class R>
auto buildBinary(L&& l, R&& r) {
  using C = typename BinaryReturn<Container_t<L, R>, Container_t<R, L>, Op>::Type_t;
  using Node = BinaryNode<Op, Leaf_t<L, R>, Leaf_t<R, L>>;
  return MakeReturn<Node, C>::make(Node(Op(), makeLeaf<R>(std::forward<L>(l)), makeLeaf<L>(std::forward<R>(r))));
}

template <class Op, class X>
auto buildUnary(X&& x) {
  using C = typename UnaryReturn<typename std::remove_cvref_t<X>::Container_t, Op>::Type_t;
  using Node = UnaryNode<Op, Leaf_t<X, X>>;
  return MakeReturn<Node, C>::make(Node(Op(), makeLeaf<X>(std::forward<X>(x))));
}

// A node already built, wrapped with the container its site value gives.
template <class Node, class... Cs>
auto wrapNode(const Node& n) {
  using C = OuterOf_t<SiteValue_t<Node>, Cs...>;
  return MakeReturn<Node, C>::make(n);
}

// adj(x) as an operand of a product.
template <class X>
struct Adjoint : std::false_type {};
template <class A, class C>
struct Adjoint<FennExpr<UnaryNode<FnAdjoint, A>, C>> : std::true_type {
  using Inner_t = A;
};
template <class X>
inline constexpr bool isAdjoint = Adjoint<std::remove_cvref_t<X>>::value;

// The tag a product of L and R builds.
template <class L, class R>
using ProductTag_t = std::conditional_t<
    isAdjoint<L> && isAdjoint<R>, OpAdjMultiplyAdj,
    std::conditional_t<isAdjoint<L> && FennOperand<R>, OpAdjMultiply,
                       std::conditional_t<isAdjoint<R> && FennOperand<L>, OpMultiplyAdj, OpMultiply>>>;

template <class X>
auto identityOfAdjoint(const X& x) {
  using A = typename Adjoint<X>::Inner_t;
  return UnaryNode<OpIdentity, A>(OpIdentity(), x.expression().child());
}

template <class L, class R>
auto buildProduct(L&& l, R&& r) {
  using Tag = ProductTag_t<L, R>;
  using C = typename BinaryReturn<Container_t<L, R>, Container_t<R, L>, Tag>::Type_t;
  if constexpr (std::is_same_v<Tag, OpAdjMultiplyAdj>) {
    auto a = identityOfAdjoint(l);
    auto b = identityOfAdjoint(r);
    using Node = BinaryNode<Tag, decltype(a), decltype(b)>;
    return MakeReturn<Node, C>::make(Node(Tag(), a, b));
  } else if constexpr (std::is_same_v<Tag, OpAdjMultiply>) {
    auto a = identityOfAdjoint(l);
    using Node = BinaryNode<Tag, decltype(a), Leaf_t<R, L>>;
    return MakeReturn<Node, C>::make(Node(Tag(), a, makeLeaf<L>(std::forward<R>(r))));
  } else if constexpr (std::is_same_v<Tag, OpMultiplyAdj>) {
    auto b = identityOfAdjoint(r);
    using Node = BinaryNode<Tag, Leaf_t<L, R>, decltype(b)>;
    return MakeReturn<Node, C>::make(Node(Tag(), makeLeaf<R>(std::forward<L>(l)), b));
  } else {
    return buildBinary<OpMultiply>(std::forward<L>(l), std::forward<R>(r));
  }
}

template <class X>
struct ExprParts {
  static constexpr bool product = false;
  static constexpr bool adjProduct = false;
  static constexpr bool trace = false;
  static constexpr bool innerProduct = false;
};
template <class A, class B, class C>
struct ExprParts<FennExpr<BinaryNode<OpMultiply, A, B>, C>> : ExprParts<void> {
  static constexpr bool product = true;
};
template <class A, class B, class C>
struct ExprParts<FennExpr<BinaryNode<OpAdjMultiply, UnaryNode<OpIdentity, A>, B>, C>> : ExprParts<void> {
  static constexpr bool adjProduct = true;
};
template <class A, class C>
struct ExprParts<FennExpr<UnaryNode<FnTrace, A>, C>> : ExprParts<void> {
  static constexpr bool trace = true;
};
template <class A, class B, class C>
struct ExprParts<FennExpr<BinaryNode<FnLocalInnerProduct, A, B>, C>> : ExprParts<void> {
  static constexpr bool innerProduct = true;
};

} // namespace Internal

// ---- binary operators and functions ------------------------------------------

#define FENN_BINARY_BUILDER(name, Tag)                                                                                 \
  template <class L, class R>                                                                                          \
    requires Internal::BinaryBuildable<Tag, L, R>                                                                      \
  auto name(L&& l, R&& r) {                                                                                            \
    return Internal::buildBinary<Tag>(std::forward<L>(l), std::forward<R>(r));                                         \
  }

FENN_BINARY_BUILDER(operator+, OpAdd)
FENN_BINARY_BUILDER(operator-, OpSubtract)
FENN_BINARY_BUILDER(operator/, OpDivide)
FENN_BINARY_BUILDER(operator%, OpMod)
FENN_BINARY_BUILDER(operator==, OpEQ)
FENN_BINARY_BUILDER(operator!=, OpNE)
FENN_BINARY_BUILDER(operator<, OpLT)
FENN_BINARY_BUILDER(operator<=, OpLE)
FENN_BINARY_BUILDER(operator>, OpGT)
FENN_BINARY_BUILDER(operator>=, OpGE)
FENN_BINARY_BUILDER(operator&&, OpAnd)
FENN_BINARY_BUILDER(operator|, OpBitwiseOr)
FENN_BINARY_BUILDER(operator&, OpBitwiseAnd)
FENN_BINARY_BUILDER(cmplx, FnCmplx)
FENN_BINARY_BUILDER(pow, FnPow)
FENN_BINARY_BUILDER(atan2, FnArcTan2)
FENN_BINARY_BUILDER(localInnerProduct, FnLocalInnerProduct)
FENN_BINARY_BUILDER(localInnerProductReal, FnLocalInnerProductReal)
FENN_BINARY_BUILDER(traceMultiply, FnTraceMultiply)

#undef FENN_BINARY_BUILDER

// Left shift of a seed by an integer; the seed stands on the left.
template <class L, class R>
  requires FennOperand<L> && Internal::BinaryBuildable<OpLeftShift, L, R>
auto operator<<(L&& l, R&& r) {
  return Internal::buildBinary<OpLeftShift>(std::forward<L>(l), std::forward<R>(r));
}

template <class L, class R>
  requires Internal::BinaryBuildable<Internal::ProductTag_t<L, R>, L, R>
auto operator*(L&& l, R&& r) {
  return Internal::buildProduct(std::forward<L>(l), std::forward<R>(r));
}

// ---- unary operators and functions -------------------------------------------

#define FENN_UNARY_BUILDER(name, Tag)                                                                                  \
  template <class X>                                                                                                   \
    requires Internal::UnaryBuildable<Tag, X>                                                                          \
  auto name(X&& x) {                                                                                                   \
    return Internal::buildUnary<Tag>(std::forward<X>(x));                                                              \
  }

FENN_UNARY_BUILDER(operator-, OpUnaryMinus)
FENN_UNARY_BUILDER(adj, FnAdjoint)
FENN_UNARY_BUILDER(conj, FnConjugate)
FENN_UNARY_BUILDER(transpose, FnTranspose)
FENN_UNARY_BUILDER(realTrace, FnRealTrace)
FENN_UNARY_BUILDER(imag, FnImag)
FENN_UNARY_BUILDER(timesI, FnTimesI)
FENN_UNARY_BUILDER(timesMinusI, FnTimesMinusI)
FENN_UNARY_BUILDER(localNorm2, FnLocalNorm2)
FENN_UNARY_BUILDER(sqrt, FnSqrt)
FENN_UNARY_BUILDER(fabs, FnFabs)
FENN_UNARY_BUILDER(exp, FnExp)
FENN_UNARY_BUILDER(cos, FnCos)
FENN_UNARY_BUILDER(sin, FnSin)
FENN_UNARY_BUILDER(acos, FnArcCos)
FENN_UNARY_BUILDER(floor, FnFloor)

#undef FENN_UNARY_BUILDER

// trace(x * y) and trace(adj(x) * y) are computed without forming the product.
template <class X>
  requires Internal::UnaryBuildable<FnTrace, X>
auto trace(X&& x) {
  using D = std::remove_cvref_t<X>;
  using C = typename D::Container_t;
  if constexpr (Internal::ExprParts<D>::product) {
    const auto& n = x.expression();
    using Node = BinaryNode<FnTraceMultiply, std::remove_cvref_t<decltype(n.left())>,
                            std::remove_cvref_t<decltype(n.right())>>;
    return Internal::wrapNode<Node, C>(Node(FnTraceMultiply(), n.left(), n.right()));
  } else if constexpr (Internal::ExprParts<D>::adjProduct) {
    const auto& n = x.expression();
    using Node = BinaryNode<FnLocalInnerProduct, std::remove_cvref_t<decltype(n.left())>,
                            std::remove_cvref_t<decltype(n.right())>>;
    return Internal::wrapNode<Node, C>(Node(FnLocalInnerProduct(), n.left(), n.right()));
  } else {
    return Internal::buildUnary<FnTrace>(std::forward<X>(x));
  }
}

// real(trace(x)) sums only real parts; real(localInnerProduct(x, y)) forms no
// imaginary parts.
template <class X>
  requires Internal::UnaryBuildable<FnReal, X>
auto real(X&& x) {
  using D = std::remove_cvref_t<X>;
  using C = typename D::Container_t;
  if constexpr (Internal::ExprParts<D>::trace) {
    const auto& n = x.expression();
    using Node = UnaryNode<FnRealTrace, std::remove_cvref_t<decltype(n.child())>>;
    return Internal::wrapNode<Node, C>(Node(FnRealTrace(), n.child()));
  } else if constexpr (Internal::ExprParts<D>::innerProduct) {
    const auto& n = x.expression();
    using Node = BinaryNode<FnLocalInnerProductReal, std::remove_cvref_t<decltype(n.left())>,
                            std::remove_cvref_t<decltype(n.right())>>;
    return Internal::wrapNode<Node, C>(Node(FnLocalInnerProductReal(), n.left(), n.right()));
  } else {
    return Internal::buildUnary<FnReal>(std::forward<X>(x));
  }
}

// ---- where -----------------------------------------------------------------

namespace Internal {
// A number as the condition is a real; as an alternative it takes the word
// type of the other alternative.
template <class X>
struct ConditionContainer {
  using Type_t = typename std::remove_cvref_t<X>::Container_t;
};
template <class X>
  requires PlainNumber<X>
struct ConditionContainer<X> {
  using Type_t = typename SimpleScalar<double>::Type_t;
};

template <class Cnd, class A, class B>
concept WhereBuildable =
    (FennOperand<Cnd> || PlainNumber<Cnd>) && (FennOperand<A> || FennOperand<B>) &&
    (FennOperand<A> || PlainNumber<A>) && (FennOperand<B> || PlainNumber<B>) && requires {
      typename TrinaryReturn<typename ConditionContainer<Cnd>::Type_t, Container_t<A, B>, Container_t<B, A>,
                             FnWhere>::Type_t;
    };
} // namespace Internal

template <class Cnd, class A, class B>
  requires Internal::WhereBuildable<Cnd, A, B>
auto where(Cnd&& c, A&& a, B&& b) {
  using CC = typename Internal::ConditionContainer<Cnd>::Type_t;
  using C = typename TrinaryReturn<CC, Internal::Container_t<A, B>, Internal::Container_t<B, A>, FnWhere>::Type_t;
  using CondLeaf = decltype(Internal::makeLeaf<CC>(std::forward<Cnd>(c)));
  using Node = TrinaryNode<FnWhere, CondLeaf, Internal::Leaf_t<A, B>, Internal::Leaf_t<B, A>>;
  return MakeReturn<Node, C>::make(Node(FnWhere(), Internal::makeLeaf<CC>(std::forward<Cnd>(c)),
                                        Internal::makeLeaf<B>(std::forward<A>(a)),
                                        Internal::makeLeaf<A>(std::forward<B>(b))));
}

} // namespace Fenn
