#pragma once
// Operation tags of expression trees and the store tags that evaluation
// applies to a destination site. Every node tag is an empty type whose call
// operator takes the children's site values and returns the node's site
// value; a tag whose call is not defined for the operand types makes the
// expression fail to compile.
//
// UnaryReturn, BinaryReturn and TrinaryReturn name the result type of a tag
// on given operand types: on site types it is the type the call operator
// returns; on the outer containers (OLattice, OScalar) the rules are in
// field.h. Nothing here allocates or communicates.

#include "fenn/site_ops.h"

#include <type_traits>
#include <utility>

namespace Fenn {

// A unary tag calling the site function of the same meaning.
#define FENN_UNARY_TAG(Tag, fn)                                                                                        \
  struct Tag {                                                                                                         \
    template <class A>                                                                                                 \
    auto operator()(const A& a) const -> decltype(fn(a)) {                                                             \
      return fn(a);                                                                                                    \
    }                                                                                                                  \
  };
#define FENN_UNARY_OP_TAG(Tag, op)                                                                                     \
  struct Tag {                                                                                                         \
    template <class A>                                                                                                 \
    auto operator()(const A& a) const -> decltype(op a) {                                                              \
      return op a;                                                                                                     \
    }                                                                                                                  \
  };
#define FENN_BINARY_TAG(Tag, fn)                                                                                       \
  struct Tag {                                                                                                         \
    template <class A, class B>                                                                                        \
    auto operator()(const A& a, const B& b) const -> decltype(fn(a, b)) {                                              \
      return fn(a, b);                                                                                                 \
    }                                                                                                                  \
  };
#define FENN_BINARY_OP_TAG(Tag, op)                                                                                    \
  struct Tag {                                                                                                         \
    template <class A, class B>                                                                                        \
    auto operator()(const A& a, const B& b) const -> decltype(a op b) {                                                \
      return a op b;                                                                                                   \
    }                                                                                                                  \
  };

// The operand itself: a reference to a site read in place, or the value of a
// child node passed on.
struct OpIdentity {
  template <class A>
  const A& operator()(const A& a) const {
    return a;
  }
  template <class A>
    requires(!std::is_reference_v<A>)
  A operator()(A&& a) const {
    return static_cast<A&&>(a);
  }
};

FENN_UNARY_OP_TAG(OpUnaryMinus, -)
FENN_UNARY_TAG(FnAdjoint, adj)
FENN_UNARY_TAG(FnConjugate, conj)
FENN_UNARY_TAG(FnTranspose, transpose)
FENN_UNARY_TAG(FnTrace, trace)
FENN_UNARY_TAG(FnRealTrace, realTrace)
FENN_UNARY_TAG(FnReal, real)
FENN_UNARY_TAG(FnImag, imag)
FENN_UNARY_TAG(FnTimesI, timesI)
FENN_UNARY_TAG(FnTimesMinusI, timesMinusI)
FENN_UNARY_TAG(FnLocalNorm2, localNorm2)
FENN_UNARY_TAG(FnSqrt, sqrt)
FENN_UNARY_TAG(FnFabs, fabs)
FENN_UNARY_TAG(FnExp, exp)
FENN_UNARY_TAG(FnCos, cos)
FENN_UNARY_TAG(FnSin, sin)
FENN_UNARY_TAG(FnArcCos, acos)
FENN_UNARY_TAG(FnFloor, floor)

FENN_BINARY_OP_TAG(OpAdd, +)
FENN_BINARY_OP_TAG(OpSubtract, -)
FENN_BINARY_OP_TAG(OpMultiply, *)
FENN_BINARY_OP_TAG(OpDivide, /)
FENN_BINARY_OP_TAG(OpMod, %)
FENN_BINARY_OP_TAG(OpEQ, ==)
FENN_BINARY_OP_TAG(OpNE, !=)
FENN_BINARY_OP_TAG(OpLT, <)
FENN_BINARY_OP_TAG(OpLE, <=)
FENN_BINARY_OP_TAG(OpGT, >)
FENN_BINARY_OP_TAG(OpGE, >=)
FENN_BINARY_OP_TAG(OpAnd, &&)
FENN_BINARY_OP_TAG(OpBitwiseOr, |)
FENN_BINARY_OP_TAG(OpBitwiseAnd, &)
FENN_BINARY_OP_TAG(OpLeftShift, <<)
FENN_BINARY_TAG(OpAdjMultiply, adjMultiply)
FENN_BINARY_TAG(OpMultiplyAdj, multiplyAdj)
FENN_BINARY_TAG(OpAdjMultiplyAdj, adjMultiplyAdj)
FENN_BINARY_TAG(FnTraceMultiply, traceMultiply)
FENN_BINARY_TAG(FnCmplx, cmplx)
FENN_BINARY_TAG(FnPow, pow)
FENN_BINARY_TAG(FnArcTan2, atan2)
FENN_BINARY_TAG(FnLocalInnerProduct, localInnerProduct)
FENN_BINARY_TAG(FnLocalInnerProductReal, localInnerProductReal)

#undef FENN_UNARY_TAG
#undef FENN_UNARY_OP_TAG
#undef FENN_BINARY_TAG
#undef FENN_BINARY_OP_TAG

// The choice of a whole site value by a boolean site; both alternatives have
// been computed already and are of one type.
struct FnWhere {
  template <class C, class A, class B>
    requires std::is_same_v<A, B>
  auto operator()(const C& c, const A& a, const B& b) const -> decltype(conditionWord(c), A(a)) {
    return conditionWord(c) ? a : b;
  }
};

// ---- store tags: applied as tag(destination site, value) ---------------------

struct OpAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d = v, (d)) {
    d = v;
    return d;
  }
};
struct OpAddAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d += v, (d)) {
    d += v;
    return d;
  }
};
struct OpSubtractAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d -= v, (d)) {
    d -= v;
    return d;
  }
};
struct OpMultiplyAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d *= v, (d)) {
    d *= v;
    return d;
  }
};
struct OpDivideAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d /= v, (d)) {
    d /= v;
    return d;
  }
};
struct OpBitwiseOrAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d = d | v, (d)) {
    d = d | v;
    return d;
  }
};
struct OpBitwiseAndAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d = d & v, (d)) {
    d = d & v;
    return d;
  }
};
struct OpRightShiftAssign {
  template <class D, class V>
  auto operator()(D& d, const V& v) const -> decltype(d = d >> v, (d)) {
    d = d >> v;
    return d;
  }
};

// Reduction tags only name results and site functions.
struct FnSum {};
struct FnSumMulti {};
struct FnNorm2 {};
struct FnInnerProduct {};
struct FnInnerProductReal {};

// Fields, lattice-wide scalars and expressions carry this marker; site types
// do not.
template <class X>
concept FennOperand = requires { typename std::remove_cvref_t<X>::FennOperandMarker; };

// Result types on site types: what the tag's call operator returns. Without a
// rule there is no Type_t, so that builders reject the operands cleanly.
template <class T, class Op>
struct UnaryReturn {};
template <class T, class Op>
  requires(!FennOperand<T>) && requires(const Op& op, const T& a) { op(a); }
struct UnaryReturn<T, Op> {
  using Type_t = std::remove_cvref_t<decltype(std::declval<const Op&>()(std::declval<const T&>()))>;
};
template <class T1, class T2, class Op>
struct BinaryReturn {};
template <class T1, class T2, class Op>
  requires(!FennOperand<T1> && !FennOperand<T2>) && requires(const Op& op, const T1& a, const T2& b) { op(a, b); }
struct BinaryReturn<T1, T2, Op> {
  using Type_t =
      std::remove_cvref_t<decltype(std::declval<const Op&>()(std::declval<const T1&>(), std::declval<const T2&>()))>;
};
template <class T1, class T2, class T3, class Op>
struct TrinaryReturn {};
template <class T1, class T2, class T3, class Op>
  requires(!FennOperand<T1> && !FennOperand<T2> && !FennOperand<T3>) &&
          requires(const Op& op, const T1& a, const T2& b, const T3& c) { op(a, b, c); }
struct TrinaryReturn<T1, T2, T3, Op> {
  using Type_t = std::remove_cvref_t<decltype(std::declval<const Op&>()(
      std::declval<const T1&>(), std::declval<const T2&>(), std::declval<const T3&>()))>;
};

} // namespace Fenn
