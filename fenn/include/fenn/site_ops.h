/*
 * Builds the algebra of nested site objects by peeling one level at a time: an overload matches
 * the outer shapes of its operands, calls the same operation on the elements and wraps the results
 * in the level its shape rule gives. The recursion runs through the spin and colour levels and
 * ends at the RScalar and RComplex words. Result types are taken with decltype from the element
 * operation, so changes of word type pass outwards unaided, and the inner overloads are found by
 * argument-dependent lookup when a template is instantiated. Seeds stand apart: they are integers
 * in four limbs with their own multiply, compare, shift and or. The functions share no state, so
 * calls may come in any order.
 */
#pragma once
// Arithmetic of the spin and colour levels (PScalar, PVector, PMatrix, PSeed),
// written once per level and recursing into the elements down to the words
// of reality.h. A PScalar at a level combines with any shape of the other
// operand; vectors and matrices combine only with their own level (a spin
// matrix times a colour vector has no rule and does not compile).
//
// Matrix products sum the inner index in ascending order, the k = 0 term
// initialising the element and every term formed whole; the 3x3 complex
// double colour-matrix product is a straight-line kernel that accumulates its
// partial products one at a time. Every function returns a new value and
// writes none of its operands. Nothing here allocates or communicates.

#include "fenn/primitive.h"

namespace Fenn {

// ---- element-wise unary functions ------------------------------------------

#define FENN_MAP_SCALAR(fn)                                                                                            \
  template <class T>                                                                                                   \
  inline auto fn(const PScalar<T>& a)->PScalar<decltype(fn(a.F))> {                                                    \
    return fn(a.F);                                                                                                    \
  }
// C is the concrete level template that the operand carries as a parameter; building the result
// from C keeps a colour object a colour object while its element type may change. The matrix form
// walks the N * N elements as one flat array, which is valid only because fn looks at one element
// and not at its position. A function that swaps indices, such as adj, cannot be generated here.
#define FENN_MAP_VECTOR_MATRIX(fn)                                                                                     \
  template <class T, int N, template <class, int> class C>                                                             \
  inline auto fn(const PVector<T, N, C>& a)->C<decltype(fn(a.F[0])), N> {                                              \
    C<decltype(fn(a.F[0])), N> d;                                                                                      \
    FENN_UNROLL                                                                                                        \
    for (int i = 0; i < N; ++i) {                                                                                      \
      d.F[i] = fn(a.F[i]);                                                                                             \
    }                                                                                                                  \
    return d;                                                                                                          \
  }                                                                                                                    \
  template <class T, int N, template <class, int> class C>                                                             \
  inline auto fn(const PMatrix<T, N, C>& a)->C<decltype(fn(a.F[0])), N> {                                              \
    C<decltype(fn(a.F[0])), N> d;                                                                                      \
    for (int i = 0; i < N * N; ++i) {                                                                                  \
      d.F[i] = fn(a.F[i]);                                                                                             \
    }                                                                                                                  \
    return d;                                                                                                          \
  }

// conj on a matrix conjugates the elements in place of position and does not transpose; adj does
// both. The functions from sqrt to floor get only the scalar form, so this list gives no
// element-wise exp or sqrt of a matrix, which would be easy to mistake for the matrix function.
FENN_MAP_SCALAR(conj)
FENN_MAP_VECTOR_MATRIX(conj)
FENN_MAP_SCALAR(timesI)
FENN_MAP_VECTOR_MATRIX(timesI)
FENN_MAP_SCALAR(timesMinusI)
FENN_MAP_VECTOR_MATRIX(timesMinusI)
FENN_MAP_SCALAR(real)
FENN_MAP_VECTOR_MATRIX(real)
FENN_MAP_SCALAR(imag)
FENN_MAP_VECTOR_MATRIX(imag)
FENN_MAP_SCALAR(sqrt)
FENN_MAP_SCALAR(exp)
FENN_MAP_SCALAR(cos)
FENN_MAP_SCALAR(sin)
FENN_MAP_SCALAR(acos)
FENN_MAP_SCALAR(fabs)
FENN_MAP_SCALAR(floor)

#undef FENN_MAP_SCALAR
#undef FENN_MAP_VECTOR_MATRIX

template <class T>
inline auto operator-(const PScalar<T>& a) -> PScalar<decltype(-a.F)> {
  // The element result converts implicitly to the PScalar named as return type; the other scalar
  // forms that return a bare element rely on the same conversion.
  return -a.F;
}
template <class T, int N, template <class, int> class C>
inline auto operator-(const PVector<T, N, C>& a) -> C<decltype(-a.F[0]), N> {
  C<decltype(-a.F[0]), N> d;
  FENN_UNROLL
  for (int i = 0; i < N; ++i) {
    d.F[i] = -a.F[i];
  }
  return d;
}
// Negation ignores position, so the flat storage loop is enough and no (i, j) pair is needed.
template <class T, int N, template <class, int> class C>
inline auto operator-(const PMatrix<T, N, C>& a) -> C<decltype(-a.F[0]), N> {
  C<decltype(-a.F[0]), N> d;
  for (int i = 0; i < N * N; ++i) {
    d.F[i] = -a.F[i];
  }
  return d;
}

// Adjoint and transpose: matrices swap indices; scalars recurse.
template <class T>
inline auto adj(const PScalar<T>& a) -> PScalar<decltype(adj(a.F))> {
  return adj(a.F);
}
// Element (i, j) is the adjoint of element (j, i), for example d(0, 1) = adj(a(1, 0)). The inner
// adj matters: for a spin matrix of colour matrices it swaps the colour indices too, and
// conjugation is left to the words. The result goes to a separate object because writing into a
// would overwrite elements still to be read from the mirrored position.
template <class T, int N, template <class, int> class C>
inline auto adj(const PMatrix<T, N, C>& a) -> C<decltype(adj(a.F[0])), N> {
  C<decltype(adj(a.F[0])), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      d.elem(i, j) = adj(a.elem(j, i));
    }
  }
  return d;
}
template <class T>
inline auto transpose(const PScalar<T>& a) -> PScalar<decltype(transpose(a.F))> {
  return transpose(a.F);
}
// Same index swap as adj, but the elements go through transpose, so no conjugation is asked for at
// any level.
template <class T, int N, template <class, int> class C>
inline auto transpose(const PMatrix<T, N, C>& a) -> C<decltype(transpose(a.F[0])), N> {
  C<decltype(transpose(a.F[0])), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      d.elem(i, j) = transpose(a.elem(j, i));
    }
  }
  return d;
}

// Traces remove every matrix level; the diagonal is summed in ascending order.
template <class T>
inline auto trace(const PScalar<T>& a) -> PScalar<decltype(trace(a.F))> {
  // A scalar level counts as a single element, not as a multiple of an N x N unit matrix: the
  // trace of a colour scalar 1 is 1, not 3. This differs from scalar plus matrix below, where the
  // scalar does act as a multiple of the unit matrix.
  return trace(a.F);
}
// The matrix level becomes a PScalar, so the nesting depth is kept: a spin matrix of colour
// matrices ends as a scalar within a scalar. Starting from element (0, 0) avoids needing a zero of
// the deduced type, and requires N to be at least 1. The accumulator has the element's type and is
// wrapped only on return.
template <class T, int N, template <class, int> class C>
inline auto trace(const PMatrix<T, N, C>& a) -> PScalar<decltype(trace(a.F[0]))> {
  auto s = trace(a.elem(0, 0));
  for (int i = 1; i < N; ++i) {
    s += trace(a.elem(i, i));
  }
  return s;
}
template <class T>
inline auto realTrace(const PScalar<T>& a) -> PScalar<decltype(realTrace(a.F))> {
  return realTrace(a.F);
}
// Recurses through realTrace rather than trace, so the reduction to the real part is made at the
// words and the running sum already has the type realTrace yields there.
template <class T, int N, template <class, int> class C>
inline auto realTrace(const PMatrix<T, N, C>& a) -> PScalar<decltype(realTrace(a.F[0]))> {
  auto s = realTrace(a.elem(0, 0));
  for (int i = 1; i < N; ++i) {
    s += realTrace(a.elem(i, i));
  }
  return s;
}

// Squared norm: every element of every level, storage order, the first
// element's result initialising the sum.
template <class T>
inline auto localNorm2(const PScalar<T>& a) -> PScalar<decltype(localNorm2(a.F))> {
  return localNorm2(a.F);
}
// Collapses the vector to a PScalar, so that whatever the shape of a two-level site object, its
// norm has the scalar-in-scalar shape that norm2 in reduce.h adds up over sites. As in trace, the
// first element is read unconditionally and N must be at least 1.
template <class T, int N, template <class, int> class C>
inline auto localNorm2(const PVector<T, N, C>& a) -> PScalar<decltype(localNorm2(a.F[0]))> {
  auto s = localNorm2(a.F[0]);
  for (int i = 1; i < N; ++i) {
    s += localNorm2(a.F[i]);
  }
  return s;
}
// Runs over all N * N elements, not the diagonal, and so gives the trace of adj(a) * a without
// forming that product. For real elements 1, 2, 3, 4 the result is 1 + 4 + 9 + 16 = 30.
template <class T, int N, template <class, int> class C>
inline auto localNorm2(const PMatrix<T, N, C>& a) -> PScalar<decltype(localNorm2(a.F[0]))> {
  auto s = localNorm2(a.F[0]);
  for (int i = 1; i < N * N; ++i) {
    s += localNorm2(a.F[i]);
  }
  return s;
}

// Inner products conjugate the first operand.
#define FENN_INNER(fn)                                                                                                 \
  template <class T, class U>                                                                                          \
  inline auto fn(const PScalar<T>& a, const PScalar<U>& b)->PScalar<decltype(fn(a.F, b.F))> {                          \
    return fn(a.F, b.F);                                                                                               \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PVector<T, N, C>& a, const PVector<U, N, C>& b)->PScalar<decltype(fn(a.F[0], b.F[0]))> {        \
    auto s = fn(a.F[0], b.F[0]);                                                                                       \
    for (int i = 1; i < N; ++i) {                                                                                      \
      s += fn(a.F[i], b.F[i]);                                                                                         \
    }                                                                                                                  \
    return s;                                                                                                          \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PMatrix<T, N, C>& a, const PMatrix<U, N, C>& b)->PScalar<decltype(fn(a.F[0], b.F[0]))> {        \
    auto s = fn(a.F[0], b.F[0]);                                                                                       \
    for (int i = 1; i < N * N; ++i) {                                                                                  \
      s += fn(a.F[i], b.F[i]);                                                                                         \
    }                                                                                                                  \
    return s;                                                                                                          \
  }

// For matrices this is the sum over i and j of the product of conj(a(i, j)) with b(i, j), which
// equals the trace of adj(a) * b. Both operands need the same shape, N and level; there is no form
// pairing a scalar with a vector or matrix. Swapping the operands of localInnerProduct conjugates
// a complex result, so their order matters.
FENN_INNER(localInnerProduct)
FENN_INNER(localInnerProductReal)

#undef FENN_INNER

// ---- element-wise binary operations ------------------------------------------

// Scalar with scalar, and the same shape at a vector or matrix level.
#define FENN_ELEMENTWISE(op)                                                                                           \
  template <class T, class U>                                                                                          \
  inline auto operator op(const PScalar<T>& a, const PScalar<U>& b)->PScalar<decltype(a.F op b.F)> {                   \
    return a.F op b.F;                                                                                                 \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto operator op(const PVector<T, N, C>& a, const PVector<U, N, C>& b)->C<decltype(a.F[0] op b.F[0]), N> {    \
    C<decltype(a.F[0] op b.F[0]), N> d;                                                                                \
    FENN_UNROLL                                                                                                        \
    for (int i = 0; i < N; ++i) {                                                                                      \
      d.F[i] = a.F[i] op b.F[i];                                                                                       \
    }                                                                                                                  \
    return d;                                                                                                          \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto operator op(const PMatrix<T, N, C>& a, const PMatrix<U, N, C>& b)->C<decltype(a.F[0] op b.F[0]), N> {    \
    C<decltype(a.F[0] op b.F[0]), N> d;                                                                                \
    for (int i = 0; i < N * N; ++i) {                                                                                  \
      d.F[i] = a.F[i] op b.F[i];                                                                                       \
    }                                                                                                                  \
    return d;                                                                                                          \
  }

FENN_ELEMENTWISE(+)
FENN_ELEMENTWISE(-)

#undef FENN_ELEMENTWISE

// A scalar added to or subtracted from a matrix of the same level acts on the
// diagonal only.
template <class T, class U, int N, template <class, int> class C>
inline auto operator+(const PScalar<T>& s, const PMatrix<U, N, C>& m) -> C<decltype(s.F + m.F[0]), N> {
  // With s = 2 and m = (1 5; 6 3) the result is (3 5; 6 5). The rule repeats at the next level: if
  // s.F is a colour scalar and the elements of m are colour matrices, s.F again reaches only their
  // diagonals, so a scalar at both levels shifts just the diagonal of the full spin-colour matrix.
  C<decltype(s.F + m.F[0]), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      if (i == j) {
        d.elem(i, j) = s.F + m.elem(i, j);
      } else {
        // No addition takes place here, so the element of m must be assignable to the element type
        // of the sum, which may differ from its own.
        d.elem(i, j) = m.elem(i, j);
      }
    }
  }
  return d;
}
// Mirror of the form above. The operand order is kept in m.F[0] + s.F so that the element type is
// deduced from the same expression that is evaluated.
template <class T, class U, int N, template <class, int> class C>
inline auto operator+(const PMatrix<T, N, C>& m, const PScalar<U>& s) -> C<decltype(m.F[0] + s.F), N> {
  C<decltype(m.F[0] + s.F), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      if (i == j) {
        d.elem(i, j) = m.elem(i, j) + s.F;
      } else {
        d.elem(i, j) = m.elem(i, j);
      }
    }
  }
  return d;
}
// The scalar stands for s times the unit matrix, so elements off the diagonal are 0 - m(i, j).
// With s = 2 and m = (1 5; 6 3) the result is (1 -5; -6 -1).
template <class T, class U, int N, template <class, int> class C>
inline auto operator-(const PScalar<T>& s, const PMatrix<U, N, C>& m) -> C<decltype(s.F - m.F[0]), N> {
  C<decltype(s.F - m.F[0]), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      if (i == j) {
        d.elem(i, j) = s.F - m.elem(i, j);
      } else {
        // The minus sign is what separates this from the other three mixed forms, which copy the
        // off-diagonal element; a plain copy would give a wrong matrix with a correct diagonal.
        d.elem(i, j) = -m.elem(i, j);
      }
    }
  }
  return d;
}
// Here the matrix is the left operand, so its off-diagonal elements keep their sign: (1 5; 6 3) -
// 2 gives (-1 5; 6 1).
template <class T, class U, int N, template <class, int> class C>
inline auto operator-(const PMatrix<T, N, C>& m, const PScalar<U>& s) -> C<decltype(m.F[0] - s.F), N> {
  C<decltype(m.F[0] - s.F), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      if (i == j) {
        d.elem(i, j) = m.elem(i, j) - s.F;
      } else {
        d.elem(i, j) = m.elem(i, j);
      }
    }
  }
  return d;
}

// Scalar-only binary operations: division, remainder, comparisons, logic,
// two-argument functions.
#define FENN_SCALAR_BINARY_OP(op)                                                                                      \
  template <class T, class U>                                                                                          \
  inline auto operator op(const PScalar<T>& a, const PScalar<U>& b)->PScalar<decltype(a.F op b.F)> {                   \
    return a.F op b.F;                                                                                                 \
  }
// Comparisons wrap the word's result in the operand's levels, so they yield a nested site object
// and not a C++ bool; conditionWord unwraps it. Being overloaded, && does not short-circuit: both
// operands are evaluated whatever the first one holds. Vectors and matrices get no rule from this
// list, not even division by a scalar.
FENN_SCALAR_BINARY_OP(/)
FENN_SCALAR_BINARY_OP(%)
FENN_SCALAR_BINARY_OP(==)
FENN_SCALAR_BINARY_OP(!=)
FENN_SCALAR_BINARY_OP(<)
FENN_SCALAR_BINARY_OP(<=)
FENN_SCALAR_BINARY_OP(>)
FENN_SCALAR_BINARY_OP(>=)
FENN_SCALAR_BINARY_OP(&&)
FENN_SCALAR_BINARY_OP(|)
FENN_SCALAR_BINARY_OP(&)
FENN_SCALAR_BINARY_OP(>>)
FENN_SCALAR_BINARY_OP(<<)
#undef FENN_SCALAR_BINARY_OP

#define FENN_SCALAR_BINARY_FN(fn)                                                                                      \
  template <class T, class U>                                                                                          \
  inline auto fn(const PScalar<T>& a, const PScalar<U>& b)->PScalar<decltype(fn(a.F, b.F))> {                          \
    return fn(a.F, b.F);                                                                                               \
  }
FENN_SCALAR_BINARY_FN(pow)
FENN_SCALAR_BINARY_FN(atan2)
FENN_SCALAR_BINARY_FN(cmplx)
#undef FENN_SCALAR_BINARY_FN

template <class T, class U, int N, template <class, int> class C>
inline auto cmplx(const PVector<T, N, C>& a, const PVector<U, N, C>& b) -> C<decltype(cmplx(a.F[0], b.F[0])), N> {
  // Unlike pow and atan2, cmplx also joins vectors and matrices, element i of a with element i of
  // b. Both must have the same N and level; the result keeps that level and takes its element type
  // from the inner cmplx.
  C<decltype(cmplx(a.F[0], b.F[0])), N> d;
  for (int i = 0; i < N; ++i) {
    d.F[i] = cmplx(a.F[i], b.F[i]);
  }
  return d;
}
// Both matrices are walked in the same flat storage order, which pairs equal positions because
// their shape and level are the same.
template <class T, class U, int N, template <class, int> class C>
inline auto cmplx(const PMatrix<T, N, C>& a, const PMatrix<U, N, C>& b) -> C<decltype(cmplx(a.F[0], b.F[0])), N> {
  C<decltype(cmplx(a.F[0], b.F[0])), N> d;
  for (int i = 0; i < N * N; ++i) {
    d.F[i] = cmplx(a.F[i], b.F[i]);
  }
  return d;
}

// The truth value of a boolean (or real) condition site.
template <class T>
inline bool conditionWord(const PScalar<T>& c) {
  // Each call strips one PScalar until the word's overload returns a plain bool that an if can
  // test. There is no form for vectors or matrices, since they hold no single truth value.
  return conditionWord(c.F);
}

// ---- products --------------------------------------------------------------
//
// The three adjoint forms share their shape rules with the plain product; the
// macros below write one form for every pair of levels, given the element
// indices that enter term k of element (i, j).

// scalar x scalar, scalar x vector, vector x scalar, scalar x matrix,
// matrix x scalar for every form.
#define FENN_SCALAR_PRODUCTS(fn, MAT_SCALAR_L, SCALAR_MAT_R)                                                           \
  template <class T, class U>                                                                                          \
  inline auto fn(const PScalar<T>& a, const PScalar<U>& b)->PScalar<decltype(fn(a.F, b.F))> {                          \
    return fn(a.F, b.F);                                                                                               \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PScalar<T>& a, const PVector<U, N, C>& b)->C<decltype(fn(a.F, b.F[0])), N> {                    \
    C<decltype(fn(a.F, b.F[0])), N> d;                                                                                 \
    for (int i = 0; i < N; ++i) {                                                                                      \
      d.F[i] = fn(a.F, b.F[i]);                                                                                        \
    }                                                                                                                  \
    return d;                                                                                                          \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PVector<T, N, C>& a, const PScalar<U>& b)->C<decltype(fn(a.F[0], b.F)), N> {                    \
    C<decltype(fn(a.F[0], b.F)), N> d;                                                                                 \
    for (int i = 0; i < N; ++i) {                                                                                      \
      d.F[i] = fn(a.F[i], b.F);                                                                                        \
    }                                                                                                                  \
    return d;                                                                                                          \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PScalar<T>& a, const PMatrix<U, N, C>& b)->C<decltype(fn(a.F, b.F[0])), N> {                    \
    C<decltype(fn(a.F, b.F[0])), N> d;                                                                                 \
    for (int i = 0; i < N; ++i) {                                                                                      \
      for (int j = 0; j < N; ++j) {                                                                                    \
        d.elem(i, j) = fn(a.F, b.elem SCALAR_MAT_R);                                                                   \
      }                                                                                                                \
    }                                                                                                                  \
    return d;                                                                                                          \
  }                                                                                                                    \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PMatrix<T, N, C>& a, const PScalar<U>& b)->C<decltype(fn(a.F[0], b.F)), N> {                    \
    C<decltype(fn(a.F[0], b.F)), N> d;                                                                                 \
    for (int i = 0; i < N; ++i) {                                                                                      \
      for (int j = 0; j < N; ++j) {                                                                                    \
        d.elem(i, j) = fn(a.elem MAT_SCALAR_L, b.F);                                                                   \
      }                                                                                                                \
    }                                                                                                                  \
    return d;                                                                                                          \
  }

// matrix x matrix of one level: d(i, j) = sum_k fn(L, R).
#define FENN_MATRIX_PRODUCT(fn, LIDX, RIDX)                                                                            \
  template <class T, class U, int N, template <class, int> class C>                                                    \
  inline auto fn(const PMatrix<T, N, C>& a, const PMatrix<U, N, C>& b)->C<decltype(fn(a.F[0], b.F[0])), N> {           \
    C<decltype(fn(a.F[0], b.F[0])), N> d;                                                                              \
    for (int i = 0; i < N; ++i) {                                                                                      \
      for (int j = 0; j < N; ++j) {                                                                                    \
        int k = 0;                                                                                                     \
        auto s = fn(a.elem LIDX, b.elem RIDX);                                                                         \
        FENN_UNROLL                                                                                                    \
        for (k = 1; k < N; ++k) {                                                                                      \
          s += fn(a.elem LIDX, b.elem RIDX);                                                                           \
        }                                                                                                              \
        d.elem(i, j) = s;                                                                                              \
      }                                                                                                                \
    }                                                                                                                  \
    return d;                                                                                                          \
  }

// matrix x vector of the same level: d(i) = sum_k fn(L, v(k)).
#define FENN_MATRIX_VECTOR_PRODUCT(fn, LIDX)                                                                           \
  template <class T, class U, int N, template <class, int> class CM, template <class, int> class CV>                   \
    requires SameLevel<CM, CV>::value                                                                                  \
  inline auto fn(const PMatrix<T, N, CM>& a, const PVector<U, N, CV>& b)->CV<decltype(fn(a.F[0], b.F[0])), N> {        \
    CV<decltype(fn(a.F[0], b.F[0])), N> d;                                                                             \
    for (int i = 0; i < N; ++i) {                                                                                      \
      int k = 0;                                                                                                       \
      auto s = fn(a.elem LIDX, b.F[k]);                                                                                \
      FENN_UNROLL                                                                                                      \
      for (k = 1; k < N; ++k) {                                                                                        \
        s += fn(a.elem LIDX, b.F[k]);                                                                                  \
      }                                                                                                                \
      d.F[i] = s;                                                                                                      \
    }                                                                                                                  \
    return d;                                                                                                          \
  }

// The index lists are pasted as text into the macro bodies and therefore must use the loop names
// i, j and k. An adjointed matrix has its two indices swapped, and fn carries the adjoint down to
// the elements. For adjMultiply, d(0, 1) is the sum over k of adjMultiply(a(k, 0), b(k, 1)); for
// adjMultiplyAdj the right element is b(1, k). No adjoint matrix is built on the way. Only
// adjMultiply has a matrix-vector form, because the others would need the adjoint of the vector.
FENN_SCALAR_PRODUCTS(adjMultiply, (j, i), (i, j))
FENN_SCALAR_PRODUCTS(multiplyAdj, (i, j), (j, i))
FENN_SCALAR_PRODUCTS(adjMultiplyAdj, (j, i), (j, i))
FENN_MATRIX_PRODUCT(adjMultiply, (k, i), (k, j))
FENN_MATRIX_PRODUCT(multiplyAdj, (i, k), (j, k))
FENN_MATRIX_PRODUCT(adjMultiplyAdj, (k, i), (j, k))
FENN_MATRIX_VECTOR_PRODUCT(adjMultiply, (k, i))

// The plain product written out as operator*.
template <class T, class U>
inline auto operator*(const PScalar<T>& a, const PScalar<U>& b) -> PScalar<decltype(a.F * b.F)> {
  // The left operand stays on the left because a.F and b.F may be colour matrices, which do not
  // commute. The same holds for each product below.
  return a.F * b.F;
}
// The scalar multiplies each component, and the element product may itself be a matrix rule: a
// spin scalar holding a colour matrix, times a spin vector of colour vectors, becomes N separate
// colour matrix-vector products.
template <class T, class U, int N, template <class, int> class C>
inline auto operator*(const PScalar<T>& a, const PVector<U, N, C>& b) -> C<decltype(a.F * b.F[0]), N> {
  C<decltype(a.F * b.F[0]), N> d;
  FENN_UNROLL
  for (int i = 0; i < N; ++i) {
    d.F[i] = a.F * b.F[i];
  }
  return d;
}
template <class T, class U, int N, template <class, int> class C>
inline auto operator*(const PVector<T, N, C>& a, const PScalar<U>& b) -> C<decltype(a.F[0] * b.F), N> {
  C<decltype(a.F[0] * b.F), N> d;
  FENN_UNROLL
  for (int i = 0; i < N; ++i) {
    d.F[i] = a.F[i] * b.F;
  }
  return d;
}
// The plain product needs no index swap, so the flat storage loop serves here, while the adjoint
// forms above have to go through elem.
template <class T, class U, int N, template <class, int> class C>
inline auto operator*(const PScalar<T>& a, const PMatrix<U, N, C>& b) -> C<decltype(a.F * b.F[0]), N> {
  C<decltype(a.F * b.F[0]), N> d;
  for (int i = 0; i < N * N; ++i) {
    d.F[i] = a.F * b.F[i];
  }
  return d;
}
template <class T, class U, int N, template <class, int> class C>
inline auto operator*(const PMatrix<T, N, C>& a, const PScalar<U>& b) -> C<decltype(a.F[0] * b.F), N> {
  C<decltype(a.F[0] * b.F), N> d;
  for (int i = 0; i < N * N; ++i) {
    d.F[i] = a.F[i] * b.F;
  }
  return d;
}
// General product for a pair of matrices of one level, with N * N * N element products. For a spin
// matrix of colour matrices each of those is a whole colour product, and 3x3 complex double ones
// go to the kernel below.
template <class T, class U, int N, template <class, int> class C>
inline auto operator*(const PMatrix<T, N, C>& a, const PMatrix<U, N, C>& b) -> C<decltype(a.F[0] * b.F[0]), N> {
  C<decltype(a.F[0] * b.F[0]), N> d;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      auto s = a.elem(i, 0) * b.elem(0, j);
      FENN_UNROLL
      for (int k = 1; k < N; ++k) {
        s += a.elem(i, k) * b.elem(k, j);
      }
      d.elem(i, j) = s;
    }
  }
  return d;
}
// The matrix and vector templates differ, so CM and CV are deduced separately and SameLevel ties
// them together. Without the constraint only N would have to agree, and a spin matrix would
// multiply a colour vector whenever both sizes happened to be equal.
template <class T, class U, int N, template <class, int> class CM, template <class, int> class CV>
  requires SameLevel<CM, CV>::value
inline auto operator*(const PMatrix<T, N, CM>& a, const PVector<U, N, CV>& b) -> CV<decltype(a.F[0] * b.F[0]), N> {
  CV<decltype(a.F[0] * b.F[0]), N> d;
  FENN_UNROLL
  for (int i = 0; i < N; ++i) {
    // Row i of the matrix meets the whole vector; the sum is held in s and stored once, after the
    // last k.
    auto s = a.elem(i, 0) * b.F[0];
    FENN_UNROLL
    for (int k = 1; k < N; ++k) {
      s += a.elem(i, k) * b.F[k];
    }
    d.F[i] = s;
  }
  return d;
}

// The 3x3 complex double colour-matrix product, accumulated in place one
// partial product at a time.
inline PColorMatrix<RComplex<double>, 3> operator*(const PColorMatrix<RComplex<double>, 3>& a,
                                                   const PColorMatrix<RComplex<double>, 3>& b) {
  // As a non-template with exact argument types this overload wins over the general matrix
  // product. It is declared after the operators that use it, yet a PScalar or spin-matrix product
  // instantiated later still finds it by argument-dependent lookup. Single precision, mixed
  // precision, other sizes and the adjoint forms stay with the templates.
  PColorMatrix<RComplex<double>, 3> d;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The order of these six updates fixes the rounding. The general product adds whole terms,
      // (p0 - q0) + (p1 - q1), whereas this one computes ((p0 - q0) + p1) - q1. With p0 - q0 = 1
      // and p1 = q1 = 1e16, the first way gives 1 and the second 0, because 1 is lost when added
      // to 1e16 in double. Regrouping the lines can thus change the last bits of results.
      double re = a.elem(i, 0).re * b.elem(0, j).re;
      re -= a.elem(i, 0).im * b.elem(0, j).im;
      re += a.elem(i, 1).re * b.elem(1, j).re;
      re -= a.elem(i, 1).im * b.elem(1, j).im;
      re += a.elem(i, 2).re * b.elem(2, j).re;
      re -= a.elem(i, 2).im * b.elem(2, j).im;
      // The imaginary part adds both cross products of each term. For one term, (1 + 2i)(3 + 4i),
      // the real part is 3 - 8 = -5 and the imaginary part 4 + 6 = 10.
      double im = a.elem(i, 0).re * b.elem(0, j).im;
      im += a.elem(i, 0).im * b.elem(0, j).re;
      im += a.elem(i, 1).re * b.elem(1, j).im;
      im += a.elem(i, 1).im * b.elem(1, j).re;
      im += a.elem(i, 2).re * b.elem(2, j).im;
      im += a.elem(i, 2).im * b.elem(2, j).re;
      d.elem(i, j) = RComplex<double>(re, im);
    }
  }
  return d;
}

#undef FENN_SCALAR_PRODUCTS
#undef FENN_MATRIX_PRODUCT
#undef FENN_MATRIX_VECTOR_PRODUCT

// trace(l * r) over every matrix level, without forming the product.
template <class T, class U>
inline auto traceMultiply(const PScalar<T>& a, const PScalar<U>& b) -> PScalar<decltype(traceMultiply(a.F, b.F))> {
  return traceMultiply(a.F, b.F);
}
// Uses trace(a * b) = sum over i and k of a(i, k) b(k, i), which takes N * N element products
// instead of the N * N * N of a full product followed by a trace. For N = 2 the terms are a00 b00,
// a01 b10, a10 b01 and a11 b11.
template <class T, class U, int N, template <class, int> class C>
inline auto traceMultiply(const PMatrix<T, N, C>& a, const PMatrix<U, N, C>& b)
    -> PScalar<decltype(traceMultiply(a.F[0], b.F[0]))> {
  auto s = traceMultiply(a.elem(0, 0), b.elem(0, 0));
  for (int i = 0; i < N; ++i) {
    for (int k = 0; k < N; ++k) {
      // The (0, 0) term already initialised s, so it is skipped here; without the test it would
      // count twice.
      if (i != 0 || k != 0) {
        s += traceMultiply(a.elem(i, k), b.elem(k, i));
      }
    }
  }
  return s;
}
// Multiplying by a scalar does not mix indices, so only the N diagonal elements of a contribute to
// the trace.
template <class T, class U, int N, template <class, int> class C>
inline auto traceMultiply(const PMatrix<T, N, C>& a, const PScalar<U>& b)
    -> PScalar<decltype(traceMultiply(a.F[0], b.F))> {
  auto s = traceMultiply(a.elem(0, 0), b.F);
  for (int i = 1; i < N; ++i) {
    s += traceMultiply(a.elem(i, i), b.F);
  }
  return s;
}
// Mirror of the form above, with the scalar's element kept as the left factor.
template <class T, class U, int N, template <class, int> class C>
inline auto traceMultiply(const PScalar<T>& a, const PMatrix<U, N, C>& b)
    -> PScalar<decltype(traceMultiply(a.F, b.F[0]))> {
  auto s = traceMultiply(a.F, b.elem(0, 0));
  for (int i = 1; i < N; ++i) {
    s += traceMultiply(a.F, b.elem(i, i));
  }
  return s;
}

// ---- seeds -----------------------------------------------------------------

// The product modulo 2^47 in 32-bit arithmetic with arithmetic shifts.
inline PSeed<RScalar<int>> operator*(const PSeed<RScalar<int>>& a, const PSeed<RScalar<int>>& b) {
  // The limbs run from least to most significant with weights 1, 2^12, 2^24 and 2^36, the first
  // three 12 bits wide and the last 11, 47 bits in all. Limbs must be in range on entry: then a
  // product is at most 4095 * 4095, below 2^24, and a column of four plus its carry stays below
  // 2^27, well inside an int.
  const int a0 = a.F[0].F, a1 = a.F[1].F, a2 = a.F[2].F, a3 = a.F[3].F;
  const int b0 = b.F[0].F, b1 = b.F[1].F, b2 = b.F[2].F, b3 = b.F[3].F;
  PSeed<RScalar<int>> d;
  // Each column keeps its low 12 bits and passes the rest to the next one, so the columns must be
  // formed in this order. For 4095 * 2, t0 = 8190 leaves 4094 in limb 0 and carries 1 into limb 1:
  // 4094 + 4096 = 8190.
  const int t0 = a0 * b0;
  d.F[0] = t0 & 4095;
  const int t1 = a1 * b0 + a0 * b1 + (t0 >> 12);
  d.F[1] = t1 & 4095;
  const int t2 = a2 * b0 + a1 * b1 + a0 * b2 + (t1 >> 12);
  d.F[2] = t2 & 4095;
  // Products such as a3 * b1 or a2 * b2 have weight 2^48 or more and vanish modulo 2^47, so they
  // are left out.
  const int t3 = a3 * b0 + a2 * b1 + a1 * b2 + a0 * b3 + (t2 >> 12);
  // The top limb has 11 bits, hence the mask 2047 instead of 4095. Bit 11 of t3 would weigh 2^47,
  // so dropping it and the bits above performs the reduction.
  d.F[3] = t3 & 2047;
  return d;
}

// Seeds compare limb by limb; the result stands at the colour level.
inline PScalar<RScalar<bool>> operator==(const PSeed<RScalar<int>>& a, const PSeed<RScalar<int>>& b) {
  // The stored limbs are compared, not the number they stand for, so equality needs limbs in their
  // normal range: (4096, 0, 0, 0) and (0, 1, 0, 0) denote the same value but compare unequal.
  // Product and shift mask their limbs and so return them in that form.
  return RScalar<bool>(a.F[0].F == b.F[0].F && a.F[1].F == b.F[1].F && a.F[2].F == b.F[2].F && a.F[3].F == b.F[3].F);
}
inline PScalar<RScalar<bool>> operator!=(const PSeed<RScalar<int>>& a, const PSeed<RScalar<int>>& b) {
  // The first F removes the colour level and the second the RScalar, leaving the bool that is
  // negated.
  return RScalar<bool>(!(a == b).F.F);
}

// Shift left by 0 to 12 bits across the limbs; bits above bit 46 are dropped.
inline PSeed<RScalar<int>> operator<<(const PSeed<RScalar<int>>& a, const RScalar<int>& n) {
  const int s = n.F;
  // A negative shift count is undefined in C++. With counts of at most 12 and limbs below 4096,
  // each intermediate value stays below 2^24, so no shift here overflows an int.
  if (s < 0 || s > 12) {
    Internal::shiftCountOutOfRange(s);
  }
  PSeed<RScalar<int>> d;
  // Bits pushed out of one limb enter the next through carry. A carry is below 2^s and the shifted
  // limb has s zero bits at its low end, so the or below acts as an addition. For limb 0 = 4095
  // and s = 4, v is 65520, which leaves 4080 in limb 0 and carries 15 into limb 1.
  int carry = 0;
  for (int i = 0; i < 4; ++i) {
    // The last limb is 11 bits wide; the carry it produces is never read, which is how the bits
    // beyond the 47th fall away.
    const int width = i < 3 ? 12 : 11;
    const int mask = (1 << width) - 1;
    const int v = (a.F[i].F << s) | carry;
    carry = v >> width;
    d.F[i] = v & mask;
  }
  return d;
}
// Or with an integer split into limbs: bits 0-11, 12-23, 24-35, and 0.
inline PSeed<RScalar<int>> operator|(const PSeed<RScalar<int>>& a, const RScalar<int>& n) {
  // For n = 5000 the pieces are 904 for limb 0 and 1 for limb 1, as 904 + 4096 = 5000. A
  // non-negative n reaches only the low 7 bits of limb 2, while a negative one also fills the
  // upper bits of that limb with its sign.
  const int v = n.F;
  PSeed<RScalar<int>> d;
  d.F[0] = a.F[0].F | (v & 4095);
  d.F[1] = a.F[1].F | ((v >> 12) & 4095);
  d.F[2] = a.F[2].F | ((v >> 24) & 4095);
  // An int has no bits of weight 2^36 or above, so the top limb is copied unchanged.
  d.F[3] = a.F[3];
  return d;
}
// Strips one scalar level from the count per call until the RScalar overload fits; the result
// stays a bare seed and is not wrapped again. For a seed held in a spin scalar and a count nested
// two levels deep, the PScalar shift removes the spin level first, this form the colour level, and
// the RScalar form does the work.
template <class U>
inline auto operator<<(const PSeed<RScalar<int>>& a, const PScalar<U>& n) -> decltype(a << n.F) {
  return a << n.F;
}
// Unwraps the integer in the same way for the or, so both operators accept a count or value nested
// to any depth of scalars.
template <class U>
inline auto operator|(const PSeed<RScalar<int>>& a, const PScalar<U>& n) -> decltype(a | n.F) {
  return a | n.F;
}

} // namespace Fenn
