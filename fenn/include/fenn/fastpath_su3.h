/*
 * Multiplies each site's 3x3 complex matrix, or its adjoint, into one or four colour vectors
 * through raw double pointers. The KernelForm specialisations at the end match an expression by
 * its exact tree type; their run methods take the addresses out of the leaves and hand them on
 * with a site count. From there matVec steps through matrix, source and destination together,
 * while matVecFrom looks up each site's source in an index table, and both leave the arithmetic to
 * siteMatVec. Nothing is allocated or kept between calls, and the inputs are only read.
 */
#pragma once
// Fast paths for a double-precision colour matrix field times a colour
// vector or Dirac fermion field over an ordered subset: x = U*y and
// x = adj(U)*y, the leaves named fields or y a shift read in place.
// One plain loop over the subset's site range replaces the site-by-site walk
// of the tree; the arithmetic is the site algebra's, in its order (each
// component the sum of its three products, accumulated from the first), so
// the results are the same bits. Local; nothing communicates.

#include "fenn/evaluate.h"

namespace Fenn {

namespace Internal::Su3Fast {

using MS = PScalar<PColorMatrix<RComplex<double>, 3>>;
using VS = PScalar<PColorVector<RComplex<double>, 3>>;
using FS = PSpinVector<PColorVector<RComplex<double>, 3>, 4>;
// The leaf type a named field has in an expression tree. The specialisations below match on it
// exactly, so a field with another word type or colour count does not select them.
template <class S> using Ref = Reference<FennType<S, OLattice<S>>>;

// The offset is added before the cast, so start counts whole sites, not doubles: for a matrix
// field, start = 10 lands on double 180. Reading the result as a flat array requires the site
// object to be nothing but its doubles, 18 for a matrix and 6 per colour vector.
template <class S> inline const double* fieldWords(const Ref<S>& r, int start) {
  return reinterpret_cast<const double*>(static_cast<const OLattice<S>&>(r.reference()).getF() + start);
}

// nvec colour vectors at one site; adjoint selects conj(U)^T. The matrix and
// each vector are held in registers while the three components are formed.
template <bool adjoint>
inline void siteMatVec(double* __restrict__ x, const double* __restrict__ u, const double* __restrict__ y, int nvec) {
  double m[18];
#pragma GCC unroll 18
  for (int k = 0; k < 18; ++k) {
    m[k] = u[k];
  }
  // The matrix copy serves all nvec vectors of the site; only x and y move on, by the 6 doubles of
  // one colour vector.
  for (int v = 0; v < nvec; ++v, x += 6, y += 6) {
    double b[6];
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k) {
      b[k] = y[k];
    }
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      double re = 0;
      double im = 0;
#pragma GCC unroll 3
      for (int k = 0; k < 3; ++k) {
        // Elements are stored row by row as (re, im) pairs. The plain product reads element (i,k)
        // and the adjoint reads (k,i), which is the transpose: for i = 0, k = 2 that gives e = 4
        // and e = 12.
        const int e = adjoint ? 2 * (3 * k + i) : 2 * (3 * i + k);
        const double ar = m[e];
        const double ai = m[e + 1];
        const double br = b[2 * k];
        const double bi = b[2 * k + 1];
        // The adjoint flips the sign of ai, which conjugates the matrix element. With a = 1+2i and
        // b = 3+4i the plain product is -5+10i and the conjugated one 11-2i.
        const double pr = adjoint ? ar * br + ai * bi : ar * br - ai * bi;
        const double pi = adjoint ? ar * bi - ai * br : ar * bi + ai * br;
        // The first product is taken as it is rather than added to 0, because 0 + (-0.0) gives
        // +0.0 and would lose the sign of a negative zero.
        re = k == 0 ? pr : re + pr;
        im = k == 0 ? pi : im + pi;
      }
      x[2 * i] = re;
      x[2 * i + 1] = im;
    }
  }
}

template <bool adjoint>
inline void matVec(double* __restrict__ x, const double* __restrict__ u, const double* __restrict__ y, int nsites,
                   int nvec) {
  // Doubles per site of the vector field: 6 for a colour vector, 24 for a fermion. Source and
  // destination share this stride because the matrix leaves the site shape unchanged.
  const std::size_t w = 6 * static_cast<std::size_t>(nvec);
  for (int s = 0; s < nsites; ++s, u += 18, x += w, y += w) {
    siteMatVec<adjoint>(x, u, y, nvec);
  }
}

// The same over a shifted y read in place: from[s] >= 0 is the local index
// of site s's source, otherwise slot -from[s] - 1 of the received face.
template <bool adjoint>
inline void matVecFrom(double* __restrict__ x, const double* __restrict__ u, const double* y, const int* from,
                       const double* face, int nsites, int nvec) {
  // As a std::size_t, w also makes the offsets below 64-bit on common 64-bit platforms; in int, 24
  // * k would overflow from about 89 million sites.
  const std::size_t w = 6 * static_cast<std::size_t>(nvec);
  for (int s = 0; s < nsites; ++s, u += 18, x += w) {
    // Only x and u advance with the loop. The source is addressed from the unshifted base of y,
    // since the table holds local indices, not distances from s.
    const int k = from[s];
    // With w = 6, an entry of 7 reads y from double 42, and an entry of -3 reads slot 2, face
    // double 12. The extra -1 in the encoding keeps slot 0, stored as -1, distinct from local
    // index 0.
    const double* ys = k >= 0 ? y + w * static_cast<std::size_t>(k) : face + w * static_cast<std::size_t>(-k - 1);
    siteMatVec<adjoint>(x, u, ys, nvec);
  }
}

// Unlike fieldWords this takes no start: the callers offset the from table instead, and its
// entries already index the whole source.
template <class V> inline const double* shiftedWords(const ShiftedLeaf<V>& l) {
  return reinterpret_cast<const double*>(l.source());
}
// matVecFrom uses this pointer only for sites whose table entry is negative.
template <class V> inline const double* faceWords(const ShiftedLeaf<V>& l) {
  return reinterpret_cast<const double*>(l.face());
}

// A fermion counts as four colour vectors lying one after another, so the same matrix is applied
// to each spin component.
template <class V> constexpr int vectorsOf() { return std::is_same_v<V, FS> ? 4 : 1; }

} // namespace Internal::Su3Fast

// Destination and right operand must have the same site type V. The adjoint tree holds its matrix
// under an OpIdentity node, hence the extra child() there. The end site is inclusive: start = 8,
// end = 15 gives 8 sites, and end = start - 1 gives none.
#define FENN_SU3_FAST(V)                                                                                              \
  template <>                                                                                                         \
  struct KernelForm<V, OpAssign,                                                                                      \
                    BinaryNode<OpMultiply, Internal::Su3Fast::Ref<Internal::Su3Fast::MS>, Internal::Su3Fast::Ref<V>>> { \
    static constexpr bool available = true;                                                                           \
    template <class E> static void run(OLattice<V>& dest, const OpAssign&, const E& e, int start, int end) {          \
      using namespace Internal::Su3Fast;                                                                              \
      matVec<false>(reinterpret_cast<double*>(dest.getF() + start), fieldWords<MS>(e.left(), start),                 \
                    fieldWords<V>(e.right(), start), end - start + 1, vectorsOf<V>());                                \
    }                                                                                                                 \
  };                                                                                                                  \
  template <>                                                                                                         \
  struct KernelForm<V, OpAssign,                                                                                      \
                    BinaryNode<OpAdjMultiply, UnaryNode<OpIdentity, Internal::Su3Fast::Ref<Internal::Su3Fast::MS>>,   \
                               Internal::Su3Fast::Ref<V>>> {                                                          \
    static constexpr bool available = true;                                                                           \
    template <class E> static void run(OLattice<V>& dest, const OpAssign&, const E& e, int start, int end) {          \
      using namespace Internal::Su3Fast;                                                                              \
      matVec<true>(reinterpret_cast<double*>(dest.getF() + start), fieldWords<MS>(e.left().child(), start),          \
                   fieldWords<V>(e.right(), start), end - start + 1, vectorsOf<V>());                                 \
    }                                                                                                                 \
  };

// The product with a shifted vector field read in place.
#define FENN_SU3_FAST_SHIFTED(V)                                                                                      \
  template <>                                                                                                         \
  struct KernelForm<V, OpAssign, BinaryNode<OpMultiply, Internal::Su3Fast::Ref<Internal::Su3Fast::MS>, ShiftedLeaf<V>>> { \
    static constexpr bool available = true;                                                                           \
    template <class E> static void run(OLattice<V>& dest, const OpAssign&, const E& e, int start, int end) {          \
      using namespace Internal::Su3Fast;                                                                              \
      matVecFrom<false>(reinterpret_cast<double*>(dest.getF() + start), fieldWords<MS>(e.left(), start),             \
                        shiftedWords(e.right()), e.right().from() + start, faceWords(e.right()), end - start + 1,     \
                        vectorsOf<V>());                                                                              \
    }                                                                                                                 \
  };                                                                                                                  \
  template <>                                                                                                         \
  struct KernelForm<V, OpAssign,                                                                                      \
                    BinaryNode<OpAdjMultiply, UnaryNode<OpIdentity, Internal::Su3Fast::Ref<Internal::Su3Fast::MS>>,   \
                               ShiftedLeaf<V>>> {                                                                     \
    static constexpr bool available = true;                                                                           \
    template <class E> static void run(OLattice<V>& dest, const OpAssign&, const E& e, int start, int end) {          \
      using namespace Internal::Su3Fast;                                                                              \
      matVecFrom<true>(reinterpret_cast<double*>(dest.getF() + start), fieldWords<MS>(e.left().child(), start),      \
                       shiftedWords(e.right()), e.right().from() + start, faceWords(e.right()), end - start + 1,      \
                       vectorsOf<V>());                                                                               \
    }                                                                                                                 \
  };

// The aliases are needed here: a type spelled out with its template commas would be split into
// several macro arguments. These specialisations must be seen before anything instantiates
// KernelForm for the same types.
FENN_SU3_FAST(Internal::Su3Fast::VS)
FENN_SU3_FAST(Internal::Su3Fast::FS)
FENN_SU3_FAST_SHIFTED(Internal::Su3Fast::VS)
FENN_SU3_FAST_SHIFTED(Internal::Su3Fast::FS)

#undef FENN_SU3_FAST
#undef FENN_SU3_FAST_SHIFTED

} // namespace Fenn
