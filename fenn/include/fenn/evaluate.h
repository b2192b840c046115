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

namespace Fenn {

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
