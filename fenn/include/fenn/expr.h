#pragma once
// Expression trees: the wrapper FennExpr<Node, C>, the nodes UnaryNode,
// BinaryNode and TrinaryNode, the leaf Reference, the leaf factory CreateLeaf,
// MakeReturn, and the per-site walk ForEach with the leaf tags EvalLeaf1 (a
// site index) and ElemLeaf (lattice-wide leaves only) and the combiner
// OpCombine.
//
// A tree holds its tags, copied sub-trees and by-value scalars, and refers to
// fields and named lattice-wide scalars by address: it must be evaluated
// within the statement that builds it. Building a tree reads no site and
// allocates nothing; walking it at one site yields references for leaves
// and values for nodes. Nothing here communicates.

#include "fenn/tags.h"

#include <type_traits>
#include <utility>

namespace Fenn {

template <class T, class C>
class FennType;
template <class T>
class OLattice;
template <class T>
class OScalar;

// A field or a lattice-wide scalar held by address.
template <class T>
class Reference {
public:
  explicit Reference(const T& t) : p_(&t) {}
  const T& reference() const { return *p_; }

private:
  const T* p_;
};

template <class Op, class A>
class UnaryNode {
public:
  UnaryNode(const Op& op, const A& a) : op_(op), child_(a) {}
  const Op& operation() const { return op_; }
  const A& child() const { return child_; }

private:
  [[no_unique_address]] Op op_;
  A child_;
};

template <class Op, class A, class B>
class BinaryNode {
public:
  BinaryNode(const Op& op, const A& a, const B& b) : op_(op), left_(a), right_(b) {}
  const Op& operation() const { return op_; }
  const A& left() const { return left_; }
  const B& right() const { return right_; }

private:
  [[no_unique_address]] Op op_;
  A left_;
  B right_;
};

template <class Op, class A, class B, class C>
class TrinaryNode {
public:
  TrinaryNode(const Op& op, const A& a, const B& b, const C& c) : op_(op), left_(a), middle_(b), right_(c) {}
  const Op& operation() const { return op_; }
  const A& left() const { return left_; }
  const B& middle() const { return middle_; }
  const C& right() const { return right_; }

private:
  [[no_unique_address]] Op op_;
  A left_;
  B middle_;
  C right_;
};

// An unevaluated expression whose value has the container type C
// (OLattice<R> or OScalar<R>, R the site type of the value).
template <class Node, class C>
class FennExpr {
public:
  using FennOperandMarker = void;
  using Expression_t = Node;
  using Container_t = C;

  explicit FennExpr(const Node& n) : node_(n) {}
  const Node& expression() const { return node_; }

private:
  Node node_;
};

template <class Node, class C>
struct MakeReturn {
  using Expression_t = FennExpr<Node, C>;
  static Expression_t make(const Node& n) { return Expression_t(n); }
};

// What a tree holds for an operand.
template <class X>
struct CreateLeaf;
template <class T, class C>
struct CreateLeaf<FennType<T, C>> {
  using Leaf_t = Reference<FennType<T, C>>;
  static Leaf_t make(const FennType<T, C>& a) { return Leaf_t(a); }
};
template <class T>
struct CreateLeaf<OLattice<T>> : CreateLeaf<FennType<T, OLattice<T>>> {};
template <class T>
struct CreateLeaf<OScalar<T>> : CreateLeaf<FennType<T, OScalar<T>>> {};
template <class Node, class C>
struct CreateLeaf<FennExpr<Node, C>> {
  using Leaf_t = Node;
  static const Leaf_t& make(const FennExpr<Node, C>& e) { return e.expression(); }
};

// Leaf tags and the combiner of the walk.
struct EvalLeaf1 {
  explicit EvalLeaf1(int i) : i_(i) {}
  int val1() const { return i_; }
  int i_;
};
struct ElemLeaf {};
struct OpCombine {};

// The value of a leaf under a leaf tag; the field and scalar cases are in
// field.h. A leaf without a rule for the tag does not compile.
template <class Leaf, class Tag>
struct LeafFunctor;

template <class A, class Op, class Tag>
struct Combine1 {
  template <class V>
  static decltype(auto) combine(V&& a, const Op& op, const Tag&) {
    return op(std::forward<V>(a));
  }
};
template <class A, class B, class Op, class Tag>
struct Combine2 {
  template <class VA, class VB>
  static decltype(auto) combine(VA&& a, VB&& b, const Op& op, const Tag&) {
    return op(std::forward<VA>(a), std::forward<VB>(b));
  }
};
template <class A, class B, class C, class Op, class Tag>
struct Combine3 {
  template <class VA, class VB, class VC>
  static decltype(auto) combine(VA&& a, VB&& b, VC&& c, const Op& op, const Tag&) {
    return op(std::forward<VA>(a), std::forward<VB>(b), std::forward<VC>(c));
  }
};

// The walk: leaves yield what LeafFunctor gives (references into fields and
// scalars), nodes the tag applied to their children's values.
template <class Expr, class LeafTag, class CombineTag>
struct ForEach {
  static decltype(auto) apply(const Expr& e, const LeafTag& f, const CombineTag&) {
    return LeafFunctor<Expr, LeafTag>::apply(e, f);
  }
};
template <class Op, class A, class LeafTag, class CombineTag>
struct ForEach<UnaryNode<Op, A>, LeafTag, CombineTag> {
  static decltype(auto) apply(const UnaryNode<Op, A>& n, const LeafTag& f, const CombineTag& c) {
    return Combine1<A, Op, CombineTag>::combine(ForEach<A, LeafTag, CombineTag>::apply(n.child(), f, c),
                                                n.operation(), c);
  }
};
template <class Op, class A, class B, class LeafTag, class CombineTag>
struct ForEach<BinaryNode<Op, A, B>, LeafTag, CombineTag> {
  static decltype(auto) apply(const BinaryNode<Op, A, B>& n, const LeafTag& f, const CombineTag& c) {
    return Combine2<A, B, Op, CombineTag>::combine(ForEach<A, LeafTag, CombineTag>::apply(n.left(), f, c),
                                                   ForEach<B, LeafTag, CombineTag>::apply(n.right(), f, c),
                                                   n.operation(), c);
  }
};
template <class Op, class A, class B, class C, class LeafTag, class CombineTag>
struct ForEach<TrinaryNode<Op, A, B, C>, LeafTag, CombineTag> {
  static decltype(auto) apply(const TrinaryNode<Op, A, B, C>& n, const LeafTag& f, const CombineTag& c) {
    return Combine3<A, B, C, Op, CombineTag>::combine(ForEach<A, LeafTag, CombineTag>::apply(n.left(), f, c),
                                                      ForEach<B, LeafTag, CombineTag>::apply(n.middle(), f, c),
                                                      ForEach<C, LeafTag, CombineTag>::apply(n.right(), f, c),
                                                      n.operation(), c);
  }
};

template <class Expr, class LeafTag, class CombineTag>
decltype(auto) forEach(const Expr& e, const LeafTag& f, const CombineTag& c) {
  return ForEach<Expr, LeafTag, CombineTag>::apply(e, f, c);
}

// The site type a tree yields at a site.
template <class Node>
using SiteValue_t = std::remove_cvref_t<decltype(ForEach<Node, EvalLeaf1, OpCombine>::apply(
    std::declval<const Node&>(), std::declval<const EvalLeaf1&>(), std::declval<const OpCombine&>()))>;

} // namespace Fenn
