/*
 * Gives lattice expressions access to the spin and colour indices inside a site, where spin is the
 * outer level and colour the one below it. Site routines overloaded on the nested primitive types
 * do the arithmetic, and small tag structs wrap them, carrying the row and column where these are
 * needed. The builder functions put a tag and its operands into an unevaluated expression node, so
 * peeks, traces and products do their site work when that expression is evaluated. Pokes into a
 * lattice field instead call evaluate at once, with the tag in the place of the assignment.
 */
#pragma once
// Single spin and colour components and partial traces:
//
//   peekSpin(x, row[, col]) / peekColor(x, row[, col])  one component or
//       element as an expression (the level read becomes a PScalar);
//   pokeSpin(dest, value, row[, col]) / pokeColor(...)   stores value into
//       that component at every site of all (or of a view's subset), the
//       rest of each site unchanged;
//   traceSpin(x), traceColor(x)    the trace over one index only; of a
//       product (and traceSpin of outerProduct(x, y)) they build one fused
//       node that forms only what the trace needs;
//   outerProduct(x, y)             x(i) conj(y(j)) at every vector level;
//   transposeSpin(x)               the spin indices swapped, colour untouched.
//
// Indices are checked against the level's extent when the expression or the
// poke is made (the same on every node, so every node stops alike); the
// per-site work checks nothing. Pokes write this node's sites only; nothing
// here communicates.

#include "fenn/builders.h"
#include "fenn/evaluate.h"

#include <type_traits>
#include <utility>

namespace Fenn {

namespace Internal {
// Reports a component index outside 0..extent-1 and ends the job.
[[noreturn]] void componentIndexOutOfRange(const char* function, const char* level, int index, int extent);
// For an extent of 4 the indices 0 to 3 pass, while -1 and 4 end the job. The reporting function
// does not return, so code after a call may rely on the range.
inline void checkComponentIndex(const char* function, const char* level, int index, int extent) {
  if (index < 0 || index >= extent) {
    componentIndexOutOfRange(function, level, index, extent);
  }
}

// The extent of the spin level of a site type (0 without one).
template <class T>
struct SpinExtent : std::integral_constant<int, 0> {};
// Looks at the outermost level alone. A spin scalar keeps the value 0 of the primary template,
// which the requires clauses below turn into "no such overload".
template <class T, int N>
struct SpinExtent<PSpinVector<T, N>> : std::integral_constant<int, N> {};
template <class T, int N>
struct SpinExtent<PSpinMatrix<T, N>> : std::integral_constant<int, N> {};

// The extent of the colour level, found through a spin scalar.
template <class T>
struct ColorExtent : std::integral_constant<int, 0> {};
// A spin scalar around a 3 by 3 colour matrix gives 3. A spin vector or spin matrix is not looked
// through and gives 0, so the colour peeks and pokes do not accept such a site directly.
template <class T>
struct ColorExtent<PScalar<T>> : ColorExtent<T> {};
template <class T, int N>
struct ColorExtent<PColorVector<T, N>> : std::integral_constant<int, N> {};
template <class T, int N>
struct ColorExtent<PColorMatrix<T, N>> : std::integral_constant<int, N> {};

// Chooses between the one-index and the two-index overloads. Scalars are looked through and a
// matrix gives false, but so does a site with no index at all; the extent test beside it in each
// requires clause rules that out.
template <class T>
struct IsVectorLevel : std::false_type {};
template <class T>
struct IsVectorLevel<PScalar<T>> : IsVectorLevel<T> {};
template <class T, int N>
struct IsVectorLevel<PSpinVector<T, N>> : std::true_type {};
template <class T, int N>
struct IsVectorLevel<PColorVector<T, N>> : std::true_type {};

// X comes from a forwarding reference and may be an lvalue reference or const, hence the stripping
// before its container is read.
template <class X>
using OperandSite_t = typename SiteOf<typename std::remove_cvref_t<X>::Container_t>::Type_t;

// Differs from buildUnary in taking the tag as a value: the peek tags hold indices and have no
// default constructor. The result type follows from the tag's type, never from the index it holds.
template <class Op, class X>
auto buildUnaryWith(const Op& op, X&& x) {
  using C = typename UnaryReturn<typename std::remove_cvref_t<X>::Container_t, Op>::Type_t;
  using Node = UnaryNode<Op, Leaf_t<X, X>>;
  return MakeReturn<Node, C>::make(Node(op, makeLeaf<X>(std::forward<X>(x))));
}

// A field or lattice-wide scalar as an expression; an expression as itself.
template <class T, class C>
auto asExpression(const FennType<T, C>& x) {
  return fennIdentity(x);
}
template <class Node, class C>
const FennExpr<Node, C>& asExpression(const FennExpr<Node, C>& e) {
  // Returned by reference without a copy, so the result must be used while e is alive. The pokes
  // pass it straight on to evaluate.
  return e;
}
} // namespace Internal

// ---- site routines -----------------------------------------------------------------

template <class T, int N>
inline PScalar<T> peekSpinSite(const PSpinVector<T, N>& a, int row) {
  // The component converts to a PScalar, so the spin level remains in the nesting and the colour
  // level stays at the same depth for a later peekColor.
  return a.elem(row);
}
template <class T, int N>
inline PScalar<T> peekSpinSite(const PSpinMatrix<T, N>& a, int row, int col) {
  return a.elem(row, col);
}
// Steps through the spin scalar and wraps the result again: a PScalar of a PColorVector becomes a
// PScalar of a PScalar. The colour overloads follow further down and are found by
// argument-dependent lookup when the template is instantiated.
template <class T>
inline auto peekColorSite(const PScalar<T>& a, int row) -> PScalar<decltype(peekColorSite(a.F, row))> {
  return peekColorSite(a.F, row);
}
template <class T, int N>
inline PScalar<T> peekColorSite(const PColorVector<T, N>& a, int row) {
  return a.elem(row);
}
template <class T>
inline auto peekColorSite(const PScalar<T>& a, int row, int col) -> PScalar<decltype(peekColorSite(a.F, row, col))> {
  return peekColorSite(a.F, row, col);
}
template <class T, int N>
inline PScalar<T> peekColorSite(const PColorMatrix<T, N>& a, int row, int col) {
  return a.elem(row, col);
}

// The value has the shape that peekSpinSite returns, so poking back a peeked component at the same
// row leaves the site as it was. U may differ from T where T's assignment accepts it.
template <class T, int N, class U>
inline void pokeSpinSite(PSpinVector<T, N>& d, const PScalar<U>& v, int row) {
  d.elem(row) = v.elem();
}
template <class T, int N, class U>
inline void pokeSpinSite(PSpinMatrix<T, N>& d, const PScalar<U>& v, int row, int col) {
  d.elem(row, col) = v.elem();
}
// Destination and value are unwrapped together, one spin scalar each, until the colour level is
// reached. A value lacking the matching scalar level finds no overload.
template <class T, class U>
inline auto pokeColorSite(PScalar<T>& d, const PScalar<U>& v, int row) -> decltype(pokeColorSite(d.F, v.F, row)) {
  pokeColorSite(d.F, v.F, row);
}
template <class T, int N, class U>
inline void pokeColorSite(PColorVector<T, N>& d, const PScalar<U>& v, int row) {
  d.elem(row) = v.elem();
}
template <class T, class U>
inline auto pokeColorSite(PScalar<T>& d, const PScalar<U>& v, int row, int col)
    -> decltype(pokeColorSite(d.F, v.F, row, col)) {
  pokeColorSite(d.F, v.F, row, col);
}
template <class T, int N, class U>
inline void pokeColorSite(PColorMatrix<T, N>& d, const PScalar<U>& v, int row, int col) {
  d.elem(row, col) = v.elem();
}

// Spin trace: the whole inner objects of the diagonal, in ascending order.
template <class T, int N>
inline PScalar<T> traceSpinSite(const PSpinMatrix<T, N>& a) {
  // Starting from the first diagonal element avoids the need for a zero of type T. With N = 4 the
  // sum is (0,0) + (1,1) + (2,2) + (3,3), and T may itself be a colour matrix, which stays
  // untraced.
  T s = a.elem(0, 0);
  for (int k = 1; k < N; ++k) {
    s += a.elem(k, k);
  }
  return s;
}

// Colour trace: through the spin level down to the colour matrix.
template <class W>
inline RComplex<W> traceColorSite(const RComplex<W>& a) {
  // The recursion ends here when no colour matrix was met on the way down, so a site without
  // colour indices comes back unchanged.
  return a;
}
template <class W>
inline RScalar<W> traceColorSite(const RScalar<W>& a) {
  return a;
}
template <class T>
inline auto traceColorSite(const PScalar<T>& a) -> PScalar<decltype(traceColorSite(a.F))> {
  return traceColorSite(a.F);
}
// Traces each spin element on its own and keeps the spin matrix: N = 4 means 16 colour traces.
// Source and result share one storage layout, so a flat index over F is enough.
template <class T, int N>
inline auto traceColorSite(const PSpinMatrix<T, N>& a) -> PSpinMatrix<decltype(traceColorSite(a.F[0])), N> {
  PSpinMatrix<decltype(traceColorSite(a.F[0])), N> d;
  for (int i = 0; i < N * N; ++i) {
    d.F[i] = traceColorSite(a.F[i]);
  }
  return d;
}
template <class T, int N>
inline PScalar<T> traceColorSite(const PColorMatrix<T, N>& a) {
  T s = a.elem(0, 0);
  for (int k = 1; k < N; ++k) {
    s += a.elem(k, k);
  }
  return s;
}

// The colour trace of a product: sum over a, b of A(a, b) B(b, a) at the
// colour level; at the spin level the spin product structure is kept, its
// inner index k summed outermost.
template <class T, class U, int N>
inline auto traceColorMultiplySite(const PColorMatrix<T, N>& a, const PColorMatrix<U, N>& b)
    -> PScalar<decltype(a.F[0] * b.F[0])> {
  // Just the N * N products on the trace are formed, 9 for N = 3, where the full matrix product
  // would need 27.
  decltype(a.F[0] * b.F[0]) s = a.elem(0, 0) * b.elem(0, 0);
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      // The term (0, 0) already started the sum and would otherwise count twice.
      if (i != 0 || j != 0) {
        s += a.elem(i, j) * b.elem(j, i);
      }
    }
  }
  return s;
}
// Both operands drop their spin scalar together; a scalar against a spin matrix is taken by the
// mixed overloads below.
template <class T, class U>
inline auto traceColorMultiplySite(const PScalar<T>& a, const PScalar<U>& b)
    -> PScalar<decltype(traceColorMultiplySite(a.F, b.F))> {
  return traceColorMultiplySite(a.F, b.F);
}
template <class T, class U, int N>
inline auto traceColorMultiplySite(const PSpinMatrix<T, N>& a, const PSpinMatrix<U, N>& b)
    -> PSpinMatrix<decltype(traceColorMultiplySite(a.F[0], b.F[0])), N> {
  PSpinMatrix<decltype(traceColorMultiplySite(a.F[0], b.F[0])), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      // The term k = 0 initialises the element, since d is not zeroed beforehand, and the loop
      // adds the others. With N = 4 that makes 4 colour traces per element and 64 per site.
      d.elem(i, j) = traceColorMultiplySite(a.elem(i, 0), b.elem(0, j));
      for (int k = 1; k < N; ++k) {
        d.elem(i, j) += traceColorMultiplySite(a.elem(i, k), b.elem(k, j));
      }
    }
  }
  return d;
}
// A spin scalar acts as a multiple of the unit spin matrix, so the same b.F multiplies each
// element and no sum over k is needed.
template <class T, class U, int N>
inline auto traceColorMultiplySite(const PSpinMatrix<T, N>& a, const PScalar<U>& b)
    -> PSpinMatrix<decltype(traceColorMultiplySite(a.F[0], b.F)), N> {
  PSpinMatrix<decltype(traceColorMultiplySite(a.F[0], b.F)), N> d;
  for (int i = 0; i < N * N; ++i) {
    d.F[i] = traceColorMultiplySite(a.F[i], b.F);
  }
  return d;
}
template <class T, class U, int N>
inline auto traceColorMultiplySite(const PScalar<T>& a, const PSpinMatrix<U, N>& b)
    -> PSpinMatrix<decltype(traceColorMultiplySite(a.F, b.F[0])), N> {
  PSpinMatrix<decltype(traceColorMultiplySite(a.F, b.F[0])), N> d;
  for (int i = 0; i < N * N; ++i) {
    // The scalar operand stays on the left, as in the product that was written.
    d.F[i] = traceColorMultiplySite(a.F, b.F[i]);
  }
  return d;
}

// The spin trace of a product of spin matrices: sum over k, m of
// S(k, m) T(m, k).
template <class T, class U, int N>
inline auto traceSpinMultiplySite(const PSpinMatrix<T, N>& a, const PSpinMatrix<U, N>& b)
    -> PScalar<decltype(a.F[0] * b.F[0])> {
  // With N = 4 this forms 16 products of inner objects, against 64 for the full spin product. The
  // factors keep their order, because inner colour matrices do not commute in general.
  decltype(a.F[0] * b.F[0]) s = a.elem(0, 0) * b.elem(0, 0);
  for (int k = 0; k < N; ++k) {
    for (int m = 0; m < N; ++m) {
      if (k != 0 || m != 0) {
        s += a.elem(k, m) * b.elem(m, k);
      }
    }
  }
  return s;
}

// x(i) conj(y(j)) at every vector level.
template <class W, class V>
inline auto outerProductSite(const RComplex<W>& a, const RComplex<V>& b) {
  // Only the second operand is conjugated, so swapping the operands conjugates the value. With a =
  // b = i the result is i * (-i) = 1.
  return a * conj(b);
}
template <class T, class U>
inline auto outerProductSite(const PScalar<T>& a, const PScalar<U>& b) -> PScalar<decltype(outerProductSite(a.F, b.F))> {
  return outerProductSite(a.F, b.F);
}
// The first operand supplies the row and the second the column. Each element recurses one level
// down, so the loops themselves know nothing of the number type.
template <class T, class U, int N>
inline auto outerProductSite(const PColorVector<T, N>& a, const PColorVector<U, N>& b)
    -> PColorMatrix<decltype(outerProductSite(a.F[0], b.F[0])), N> {
  PColorMatrix<decltype(outerProductSite(a.F[0], b.F[0])), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      d.elem(i, j) = outerProductSite(a.F[i], b.F[j]);
    }
  }
  return d;
}
// Applied to spin vectors of colour vectors this yields a spin matrix of colour matrices: extents
// 4 and 3 give 16 * 9 = 144 complex products per site.
template <class T, class U, int N>
inline auto outerProductSite(const PSpinVector<T, N>& a, const PSpinVector<U, N>& b)
    -> PSpinMatrix<decltype(outerProductSite(a.F[0], b.F[0])), N> {
  PSpinMatrix<decltype(outerProductSite(a.F[0], b.F[0])), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      d.elem(i, j) = outerProductSite(a.F[i], b.F[j]);
    }
  }
  return d;
}

// The spin trace of an outer product without the spin matrix:
// sum over s of outerProduct(x(s), y(s)).
template <class T, class U, int N>
inline auto traceSpinOuterProductSite(const PSpinVector<T, N>& a, const PSpinVector<U, N>& b)
    -> PScalar<decltype(outerProductSite(a.F[0], b.F[0]))> {
  // Only equal spin indices meet, so N = 4 takes 4 inner outer products and not the 16 of the
  // whole spin matrix.
  decltype(outerProductSite(a.F[0], b.F[0])) s = outerProductSite(a.F[0], b.F[0]);
  for (int k = 1; k < N; ++k) {
    s += outerProductSite(a.F[k], b.F[k]);
  }
  return s;
}

// Inner objects move whole, so a colour matrix inside is not transposed. Writing into a separate d
// keeps elements from being overwritten before they are read.
template <class T, int N>
inline PSpinMatrix<T, N> transposeSpinSite(const PSpinMatrix<T, N>& a) {
  PSpinMatrix<T, N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      d.elem(i, j) = a.elem(j, i);
    }
  }
  return d;
}

// ---- tags ------------------------------------------------------------------------

struct FnPeekSpinVector {
  explicit FnPeekSpinVector(int r) : row(r) {}
  // The 0 in the return type stands in for an index, as only the type matters there. For a site
  // type without a matching peekSpinSite the operator drops out of overload resolution instead of
  // failing inside its body.
  template <class A>
  auto operator()(const A& a) const -> decltype(peekSpinSite(a, 0)) {
    return peekSpinSite(a, row);
  }
  // Held by value in the node until evaluation. peekSpin checks the range before it builds the
  // tag, and the operator uses the index as it is.
  int row;
};
// Calls the two-index routine, which exists for spin matrices and not for spin vectors, so the tag
// fits no vector site.
struct FnPeekSpinMatrix {
  FnPeekSpinMatrix(int r, int c) : row(r), col(c) {}
  template <class A>
  auto operator()(const A& a) const -> decltype(peekSpinSite(a, 0, 0)) {
    return peekSpinSite(a, row, col);
  }
  int row;
  int col;
};
// Reaches the colour vector through the spin scalars around it, by way of the recursive site
// routine.
struct FnPeekColorVector {
  explicit FnPeekColorVector(int r) : row(r) {}
  template <class A>
  auto operator()(const A& a) const -> decltype(peekColorSite(a, 0)) {
    return peekColorSite(a, row);
  }
  int row;
};
struct FnPeekColorMatrix {
  FnPeekColorMatrix(int r, int c) : row(r), col(c) {}
  template <class A>
  auto operator()(const A& a) const -> decltype(peekColorSite(a, 0, 0)) {
    return peekColorSite(a, row, col);
  }
  int row;
  int col;
};

// Store tags: tag(destination site, value) writes one component.
struct FnPokeSpinVector {
  explicit FnPokeSpinVector(int r) : row(r) {}
  // Works as the store operation: evaluate hands it a destination site by reference and the value
  // for that site. The return type does not depend on pokeSpinSite, so a value of the wrong shape
  // is a compile error in the body and not a failed constraint.
  template <class D, class V>
  D& operator()(D& d, const V& v) const {
    pokeSpinSite(d, v, row);
    return d;
  }
  int row;
};
struct FnPokeSpinMatrix {
  FnPokeSpinMatrix(int r, int c) : row(r), col(c) {}
  template <class D, class V>
  D& operator()(D& d, const V& v) const {
    pokeSpinSite(d, v, row, col);
    return d;
  }
  int row;
  int col;
};
struct FnPokeColorVector {
  explicit FnPokeColorVector(int r) : row(r) {}
  template <class D, class V>
  D& operator()(D& d, const V& v) const {
    pokeColorSite(d, v, row);
    return d;
  }
  int row;
};
// Needs a destination whose colour matrix sits below spin scalars; the value must have the same
// scalar levels above its colour level.
struct FnPokeColorMatrix {
  FnPokeColorMatrix(int r, int c) : row(r), col(c) {}
  template <class D, class V>
  D& operator()(D& d, const V& v) const {
    pokeColorSite(d, v, row, col);
    return d;
  }
  int row;
  int col;
};

// Produces a tag without state, which the builders can default-construct. The decltype passes a
// missing site routine on as a missing call operator, and this is what lets constraints detect an
// unsupported operand.
#define FENN_COMPONENT_UNARY_TAG(Tag, fn)                                                                              \
  struct Tag {                                                                                                         \
    template <class A>                                                                                                 \
    auto operator()(const A& a) const -> decltype(fn(a)) {                                                             \
      return fn(a);                                                                                                    \
    }                                                                                                                  \
  };
#define FENN_COMPONENT_BINARY_TAG(Tag, fn)                                                                             \
  struct Tag {                                                                                                         \
    template <class A, class B>                                                                                        \
    auto operator()(const A& a, const B& b) const -> decltype(fn(a, b)) {                                              \
      return fn(a, b);                                                                                                 \
    }                                                                                                                  \
  };
// The names given here are what the trace and product builders below, and the fusion test, use to
// select a site routine.
FENN_COMPONENT_UNARY_TAG(FnTraceSpin, traceSpinSite)
FENN_COMPONENT_UNARY_TAG(FnTraceColor, traceColorSite)
FENN_COMPONENT_UNARY_TAG(FnTransposeSpin, transposeSpinSite)
FENN_COMPONENT_BINARY_TAG(FnTraceSpinMultiply, traceSpinMultiplySite)
FENN_COMPONENT_BINARY_TAG(FnTraceColorMultiply, traceColorMultiplySite)
FENN_COMPONENT_BINARY_TAG(FnOuterProduct, outerProductSite)
FENN_COMPONENT_BINARY_TAG(FnTraceSpinOuterProduct, traceSpinOuterProductSite)
#undef FENN_COMPONENT_UNARY_TAG
#undef FENN_COMPONENT_BINARY_TAG

// ---- peeks -------------------------------------------------------------------------

template <class X>
  requires FennOperand<X> && Internal::IsVectorLevel<Internal::OperandSite_t<X>>::value &&
           (Internal::SpinExtent<Internal::OperandSite_t<X>>::value > 0)
auto peekSpin(X&& x, int row) {
  // Checked while the node is built, so a bad index stops the job even if the expression is never
  // evaluated.
  Internal::checkComponentIndex("peekSpin", "spin", row, Internal::SpinExtent<Internal::OperandSite_t<X>>::value);
  return Internal::buildUnaryWith(FnPeekSpinVector(row), std::forward<X>(x));
}
template <class X>
  requires FennOperand<X> && (!Internal::IsVectorLevel<Internal::OperandSite_t<X>>::value) &&
           (Internal::SpinExtent<Internal::OperandSite_t<X>>::value > 0)
auto peekSpin(X&& x, int row, int col) {
  // Spin matrices are square, so a single extent bounds both indices.
  constexpr int n = Internal::SpinExtent<Internal::OperandSite_t<X>>::value;
  Internal::checkComponentIndex("peekSpin", "spin row", row, n);
  Internal::checkComponentIndex("peekSpin", "spin column", col, n);
  return Internal::buildUnaryWith(FnPeekSpinMatrix(row, col), std::forward<X>(x));
}
// For a field with spin and colour vectors, take the spin component first: peekColor(peekSpin(x,
// 2), 1) works because peekSpin leaves a spin scalar, which the colour extent can be found
// through.
template <class X>
  requires FennOperand<X> && Internal::IsVectorLevel<Internal::OperandSite_t<X>>::value &&
           (Internal::ColorExtent<Internal::OperandSite_t<X>>::value > 0)
auto peekColor(X&& x, int row) {
  Internal::checkComponentIndex("peekColor", "colour", row, Internal::ColorExtent<Internal::OperandSite_t<X>>::value);
  return Internal::buildUnaryWith(FnPeekColorVector(row), std::forward<X>(x));
}
template <class X>
  requires FennOperand<X> && (!Internal::IsVectorLevel<Internal::OperandSite_t<X>>::value) &&
           (Internal::ColorExtent<Internal::OperandSite_t<X>>::value > 0)
auto peekColor(X&& x, int row, int col) {
  constexpr int n = Internal::ColorExtent<Internal::OperandSite_t<X>>::value;
  Internal::checkComponentIndex("peekColor", "colour row", row, n);
  Internal::checkComponentIndex("peekColor", "colour column", col, n);
  return Internal::buildUnaryWith(FnPeekColorMatrix(row, col), std::forward<X>(x));
}

// ---- pokes -------------------------------------------------------------------------

template <class T, class V>
  requires(Internal::SpinExtent<T>::value > 0) && Internal::IsVectorLevel<T>::value && FennOperand<V>
OLattice<T>& pokeSpin(OLattice<T>& dest, const V& value, int row) {
  Internal::checkComponentIndex("pokeSpin", "spin", row, Internal::SpinExtent<T>::value);
  // Runs the site loop now, with the tag in the place of a plain assignment. The returned
  // reference to dest allows further calls to be chained.
  evaluate(dest, FnPokeSpinVector(row), Internal::asExpression(value), all);
  return dest;
}
template <class T, class V>
  requires(Internal::SpinExtent<T>::value > 0) && (!Internal::IsVectorLevel<T>::value) && FennOperand<V>
OLattice<T>& pokeSpin(OLattice<T>& dest, const V& value, int row, int col) {
  Internal::checkComponentIndex("pokeSpin", "spin row", row, Internal::SpinExtent<T>::value);
  Internal::checkComponentIndex("pokeSpin", "spin column", col, Internal::SpinExtent<T>::value);
  evaluate(dest, FnPokeSpinMatrix(row, col), Internal::asExpression(value), all);
  return dest;
}
// A lattice-wide spin matrix takes the element at once.
template <class T, int N, class U>
OScalar<PSpinMatrix<T, N>>& pokeSpin(OScalar<PSpinMatrix<T, N>>& dest, const OScalar<PScalar<U>>& value, int row,
                                     int col) {
  Internal::checkComponentIndex("pokeSpin", "spin row", row, N);
  Internal::checkComponentIndex("pokeSpin", "spin column", col, N);
  // A lattice-wide value has no sites to loop over, so the store happens here without evaluate.
  // Unlike the field overloads this one takes an OScalar and not an unevaluated expression.
  pokeSpinSite(dest.elem(), value.elem(), row, col);
  return dest;
}
template <class T, class V>
  requires(Internal::ColorExtent<T>::value > 0) && Internal::IsVectorLevel<T>::value && FennOperand<V>
OLattice<T>& pokeColor(OLattice<T>& dest, const V& value, int row) {
  Internal::checkComponentIndex("pokeColor", "colour", row, Internal::ColorExtent<T>::value);
  // The value keeps a PScalar at the colour level, which is the shape that peekColor returns.
  evaluate(dest, FnPokeColorVector(row), Internal::asExpression(value), all);
  return dest;
}
template <class T, class V>
  requires(Internal::ColorExtent<T>::value > 0) && (!Internal::IsVectorLevel<T>::value) && FennOperand<V>
OLattice<T>& pokeColor(OLattice<T>& dest, const V& value, int row, int col) {
  Internal::checkComponentIndex("pokeColor", "colour row", row, Internal::ColorExtent<T>::value);
  Internal::checkComponentIndex("pokeColor", "colour column", col, Internal::ColorExtent<T>::value);
  evaluate(dest, FnPokeColorMatrix(row, col), Internal::asExpression(value), all);
  return dest;
}
// Through a view: only the sites of its subset.
template <class T, class S, class V>
  requires(Internal::ColorExtent<T>::value > 0) && (!Internal::IsVectorLevel<T>::value) && FennOperand<V>
void pokeColor(OSubLattice<T, S> dest, const V& value, int row, int col) {
  Internal::checkComponentIndex("pokeColor", "colour row", row, Internal::ColorExtent<T>::value);
  Internal::checkComponentIndex("pokeColor", "colour column", col, Internal::ColorExtent<T>::value);
  // The view is taken by value, so a temporary one can be passed; the stores still go to the
  // underlying field. Nothing is returned, unlike the overloads for whole fields.
  evaluate(dest.field(), FnPokeColorMatrix(row, col), Internal::asExpression(value), dest.subset());
}

// ---- traces, outer product, transpose ------------------------------------------------

namespace Internal {
// A product or outer product whose two operands the fused tag Tag accepts.
template <class Tag, class Inner, class X>
struct Fusable : std::false_type {};
// Asks whether the fused tag has a result for the two operands' site values. If it has none, the
// primary template answers false and the caller falls back to the plain trace.
template <class Tag, class Inner, class A, class B, class C>
  requires requires { typename BinaryReturn<SiteValue_t<A>, SiteValue_t<B>, Tag>::Type_t; }
// Inner must match the node's tag exactly. A product written as adj(x) * y is built under
// OpAdjMultiply, so a test for OpMultiply does not match it and the trace is taken over the whole
// product.
struct Fusable<Tag, Inner, FennExpr<BinaryNode<Inner, A, B>, C>> : std::true_type {};
template <class Tag, class Inner, class X>
inline constexpr bool fusable = Fusable<Tag, Inner, std::remove_cvref_t<X>>::value;

// The two operands of the inner node moved into a node of tag Tag.
template <class Tag, class X>
auto fuseBinary(const X& x) {
  using C = typename X::Container_t;
  // The child nodes are copied into the new node, because x may be a temporary that ends with the
  // statement. Fields are held by reference in their leaves, so no site data is copied.
  const auto& n = x.expression();
  using Node = BinaryNode<Tag, std::remove_cvref_t<decltype(n.left())>, std::remove_cvref_t<decltype(n.right())>>;
  return wrapNode<Node, C>(Node(Tag(), n.left(), n.right()));
}
} // namespace Internal

template <class X>
  requires Internal::UnaryBuildable<FnTraceSpin, X> ||
           Internal::fusable<FnTraceSpinOuterProduct, FnOuterProduct, X> ||
           Internal::fusable<FnTraceSpinMultiply, OpMultiply, X>
auto traceSpin(X&& x) {
  // The two fused forms exclude each other, as a node has one tag. With a spin extent of 4,
  // traceSpin(outerProduct(x, y)) needs 4 inner outer products in place of 16.
  if constexpr (Internal::fusable<FnTraceSpinOuterProduct, FnOuterProduct, X>) {
    return Internal::fuseBinary<FnTraceSpinOuterProduct>(x);
  } else if constexpr (Internal::fusable<FnTraceSpinMultiply, OpMultiply, X>) {
    return Internal::fuseBinary<FnTraceSpinMultiply>(x);
  } else {
    return Internal::buildUnary<FnTraceSpin>(std::forward<X>(x));
  }
}

template <class X>
  requires Internal::UnaryBuildable<FnTraceColor, X> || Internal::fusable<FnTraceColorMultiply, OpMultiply, X>
auto traceColor(X&& x) {
  // Products under OpMultiply are the one fused case here. The colour trace of an outerProduct
  // takes the other branch, which forms the colour matrix and then sums its diagonal.
  if constexpr (Internal::fusable<FnTraceColorMultiply, OpMultiply, X>) {
    return Internal::fuseBinary<FnTraceColorMultiply>(x);
  } else {
    return Internal::buildUnary<FnTraceColor>(std::forward<X>(x));
  }
}

// BinaryBuildable alone would admit a plain number on one side; the two FennOperand conditions
// exclude that. The order of the operands matters, since y is the conjugated one.
template <class L, class R>
  requires FennOperand<L> && FennOperand<R> && Internal::BinaryBuildable<FnOuterProduct, L, R>
auto outerProduct(L&& l, R&& r) {
  return Internal::buildBinary<FnOuterProduct>(std::forward<L>(l), std::forward<R>(r));
}

// Accepts sites whose outermost level is a spin matrix, the one shape transposeSpinSite is defined
// for.
template <class X>
  requires Internal::UnaryBuildable<FnTransposeSpin, X>
auto transposeSpin(X&& x) {
  return Internal::buildUnary<FnTransposeSpin>(std::forward<X>(x));
}

} // namespace Fenn
