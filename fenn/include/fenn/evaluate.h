#pragma once
// The evaluation loops: evaluate(dest, op, expression, subset) computes the
// expression at every site of the subset, completely, into a site temporary
// and only then applies the store tag op to the destination's site. Sites
// outside the subset are neither read nor written; an empty subset evaluates
// nothing. A lattice-wide scalar destination is computed once, without a
// site loop. All forms are local: no communication, no reduction.
//
// Store tags beyond the assignments (pokes of components) are plain functors
// called as op(site, value) and need nothing more from these loops.

#include "fenn/field.h"

#include <memory>
#include <utility>

namespace Fenn {

// A nearest-neighbour shift read in place: site i of its value is the
// source field at local index from[i] when that is not negative, else slot
// -from[i] - 1 of the face received from the neighbour node. The face is
// exchanged when the leaf is made (shift in map.h), so evaluating a tree
// that holds it communicates nothing; the leaf keeps the face alive.
template <class T>
class ShiftedLeaf {
public:
  ShiftedLeaf(const T* source, const int* from, const T* face, std::shared_ptr<const void> keep)
      : source_(source), from_(from), face_(face), keep_(std::move(keep)) {}
  const T& at(int i) const {
    const int k = from_[i];
    return k >= 0 ? source_[k] : face_[-k - 1];
  }
  const T* source() const { return source_; }
  const int* from() const { return from_; }
  const T* face() const { return face_; }

private:
  const T* source_;
  const int* from_;
  const T* face_;
  std::shared_ptr<const void> keep_;
};

template <class T>
struct LeafFunctor<ShiftedLeaf<T>, EvalLeaf1> {
  static const T& apply(const ShiftedLeaf<T>& l, const EvalLeaf1& f) { return l.at(f.val1()); }
};

namespace Internal {
// Whether a tree reads a shifted field in place (any), and whether one such
// read has the given site array as its source (of): a destination that is
// also a shifted source must not be written while the tree still reads it.
template <class N>
struct ShiftedReads {
  static constexpr bool any = false;
  static bool of(const N&, const void*) { return false; }
};
template <class T>
struct ShiftedReads<ShiftedLeaf<T>> {
  static constexpr bool any = true;
  static bool of(const ShiftedLeaf<T>& l, const void* p) { return static_cast<const void*>(l.source()) == p; }
};
template <class Op, class A>
struct ShiftedReads<UnaryNode<Op, A>> {
  static constexpr bool any = ShiftedReads<A>::any;
  static bool of(const UnaryNode<Op, A>& n, const void* p) { return ShiftedReads<A>::of(n.child(), p); }
};
template <class Op, class A, class B>
struct ShiftedReads<BinaryNode<Op, A, B>> {
  static constexpr bool any = ShiftedReads<A>::any || ShiftedReads<B>::any;
  static bool of(const BinaryNode<Op, A, B>& n, const void* p) {
    return ShiftedReads<A>::of(n.left(), p) || ShiftedReads<B>::of(n.right(), p);
  }
};
template <class Op, class A, class B, class C>
struct ShiftedReads<TrinaryNode<Op, A, B, C>> {
  static constexpr bool any = ShiftedReads<A>::any || ShiftedReads<B>::any || ShiftedReads<C>::any;
  static bool of(const TrinaryNode<Op, A, B, C>& n, const void* p) {
    return ShiftedReads<A>::of(n.left(), p) || ShiftedReads<B>::of(n.middle(), p) || ShiftedReads<C>::of(n.right(), p);
  }
};

// The destination is read shifted: every site's value is formed first, into
// a temporary, and only then stored, so the result is as if the shift had
// been taken into a field of its own.
template <class T, class Op, class Node, class Sites>
bool storeThroughCopy(OLattice<T>& dest, const Op& op, const Node& node, const Sites& sites) {
  if constexpr (!ShiftedReads<Node>::any) {
    return false;
  } else {
    if (!ShiftedReads<Node>::of(node, dest.getF())) {
      return false;
    }
    OLattice<SiteValue_t<Node>> tmp;
    auto* t = tmp.getF();
    sites([&](int i) { t[i] = forEach(node, EvalLeaf1(i), OpCombine()); });
    T* d = dest.getF();
    sites([&](int i) { op(d[i], t[i]); });
    return true;
  }
}
} // namespace Internal

// A replacement of the site loop by a tuned kernel for particular forms over
// ordered subsets. The general case has none; a specialisation sets
// available and provides run(dest, op, node, start, end).
template <class T, class Op, class Node>
struct KernelForm {
  static constexpr bool available = false;
};

// Over a contiguous range: start to end, both included, in increasing order.
// Subsets are fixed while they live, so the bounds are read once.
template <class T, class Op, class Node, class C>
void evaluate(OLattice<T>& dest, const Op& op, const FennExpr<Node, C>& rhs, const OrderedSubset& s) {
  const Node& node = rhs.expression();
  const int first = s.start();
  const int last = s.end();
  const auto sites = [first, last](auto&& f) {
    for (int i = first; i <= last; ++i) {
      f(i);
    }
  };
  if (Internal::storeThroughCopy(dest, op, node, sites)) {
    return;
  }
  if constexpr (KernelForm<T, Op, Node>::available) {
    KernelForm<T, Op, Node>::run(dest, op, node, first, last);
  } else {
    T* d = dest.getF();
    for (int i = first; i <= last; ++i) {
      op(d[i], forEach(node, EvalLeaf1(i), OpCombine()));
    }
  }
}

// Over a site table, in table order.
template <class T, class Op, class Node, class C>
void evaluate(OLattice<T>& dest, const Op& op, const FennExpr<Node, C>& rhs, const UnorderedSubset& s) {
  const Node& node = rhs.expression();
  const int n = s.numSiteTable();
  if (n <= 0) {
    return;
  }
  const int* table = s.siteTable().data();
  const auto sites = [table, n](auto&& f) {
    for (int j = 0; j < n; ++j) {
      f(table[j]);
    }
  };
  if (Internal::storeThroughCopy(dest, op, node, sites)) {
    return;
  }
  T* d = dest.getF();
  for (int j = 0; j < n; ++j) {
    const int i = table[j];
    op(d[i], forEach(node, EvalLeaf1(i), OpCombine()));
  }
}

// Once, on the one site object; the subset is not used.
template <class T, class Op, class Node, class T1>
void evaluate(OScalar<T>& dest, const Op& op, const FennExpr<Node, OScalar<T1>>& rhs, const Subset&) {
  op(dest.elem(), forEach(rhs.expression(), ElemLeaf(), OpCombine()));
}

} // namespace Fenn

// The fast paths of double-precision spinor fields specialise KernelForm and
// add the kernel reductions; every unit that evaluates sees them.
#include "fenn/fastpath.h"
// The colour-matrix times vector forms likewise.
#include "fenn/fastpath_su3.h"
