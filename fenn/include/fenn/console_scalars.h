#pragma once
// Console output of lattice-wide scalars: a real scalar through the double
// (or float) operator, a seed as its four limbs, and an unevaluated scalar
// expression (such as sqrt(a)/sqrt(b)) evaluated first into a scalar of its
// result type. Local: output is written by the primary node only.

#include "fenn/console.h"
#include "fenn/evaluate.h"
#include "fenn/field.h"
#include "fenn/primitive.h"
#include "fenn/reality.h"

namespace Fenn {

template <class W>
  requires(std::is_floating_point_v<W>)
StandardOutputStream& operator<<(StandardOutputStream& s, const OScalar<PScalar<PScalar<RScalar<W>>>>& a) {
  return s << a.elem().elem().elem().elem();
}

// Limb 0 first, single blanks, a newline and no flush.
template <class I>
StandardOutputStream& operator<<(StandardOutputStream& s, const OScalar<PScalar<PSeed<RScalar<I>>>>& a) {
  const PSeed<RScalar<I>>& p = a.elem().elem();
  return s << static_cast<int>(p.elem(0).elem()) << " " << static_cast<int>(p.elem(1).elem()) << " "
           << static_cast<int>(p.elem(2).elem()) << " " << static_cast<int>(p.elem(3).elem()) << "\n";
}

template <class Node, class T>
StandardOutputStream& operator<<(StandardOutputStream& s, const FennExpr<Node, OScalar<T>>& e) {
  const OScalar<T> value(e);
  return s << value;
}

} // namespace Fenn
