/*
 * Turns four-component spinors into two-component halves and back, and masks the upper or lower
 * spin pair, by fixed component arithmetic with no gamma matrix stored or multiplied. The saving
 * rests on (1 +- gamma) having rank two: the lower pair of the result is the upper pair times 1,
 * -1, i or -i, so two components carry everything. A projection and the reconstruction of the same
 * direction and sign therefore form one pair, and work that acts on colour alone can be done on
 * the half spinor in between. Site overloads do the arithmetic; a stateless tag per operation then
 * lets the same name build an expression node over fields.
 */
#pragma once
// Spin projection and reconstruction for the hopping terms of Wilson-type
// operators, and the chiral projections.
//
//   spinProjectDir<mu><Plus|Minus>      four-spinor -> half spinor: the upper
//                                       half of (1 +- gamma_(mu+1)) psi;
//   spinReconstructDir<mu><Plus|Minus>  half spinor -> four-spinor: the whole
//                                       (1 +- gamma_(mu+1)) psi from that half;
//   chiralProjectPlus / Minus           (1 +- gamma5)/2 on a four-spinor or on
//                                       the rows of a spin matrix.
//
// Each name is both the site routine and, on fields and expressions, the
// builder of one unary node. Reconstruction only copies, negates and swaps
// words; projection adds one complex number per colour component. Nothing
// here allocates or communicates.

#include "fenn/builders.h"

#include <utility>

namespace Fenn {

// ---- site routines --------------------------------------------------------------

// h0, h1 from the spin components; P(x) is x, -x, i x or -i x.
#define FENN_SPIN_PROJECT(name, h0, h1)                                                                                \
  template <class T>                                                                                                   \
  inline PSpinVector<T, 2> name(const PSpinVector<T, 4>& s) {                                                          \
    const T* p = s.F;                                                                                                  \
    PSpinVector<T, 2> d;                                                                                               \
    d.F[0] = h0;                                                                                                       \
    d.F[1] = h1;                                                                                                       \
    return d;                                                                                                          \
  }
// The signs here and in the reconstruct table below must agree entry by entry. For psi = (1, 2, 3,
// 4), Dir0Plus gives h0 = 1 + 4i and h1 = 2 + 3i; spinReconstructDir0Plus then yields r2 = -i h1 =
// 3 - 2i and r3 = -i h0 = 4 - i, the lower rows of (1 + gamma_1) psi. Reconstructing with
// Dir0Minus instead would flip the sign of both lower components. No factor 1/2 is applied, so
// projecting and reconstructing twice gives twice the result of doing it once. The arguments name
// the pointer p, which exists only inside the macro body.
FENN_SPIN_PROJECT(spinProjectDir0Plus, p[0] + timesI(p[3]), p[1] + timesI(p[2]))
FENN_SPIN_PROJECT(spinProjectDir0Minus, p[0] + timesMinusI(p[3]), p[1] + timesMinusI(p[2]))
FENN_SPIN_PROJECT(spinProjectDir1Plus, p[0] - p[3], p[1] + p[2])
FENN_SPIN_PROJECT(spinProjectDir1Minus, p[0] + p[3], p[1] - p[2])
FENN_SPIN_PROJECT(spinProjectDir2Plus, p[0] + timesI(p[2]), p[1] + timesMinusI(p[3]))
FENN_SPIN_PROJECT(spinProjectDir2Minus, p[0] + timesMinusI(p[2]), p[1] + timesI(p[3]))
FENN_SPIN_PROJECT(spinProjectDir3Plus, p[0] + p[2], p[1] + p[3])
FENN_SPIN_PROJECT(spinProjectDir3Minus, p[0] - p[2], p[1] - p[3])
#undef FENN_SPIN_PROJECT

// r0 = h0, r1 = h1 always; r2, r3 as given.
#define FENN_SPIN_RECONSTRUCT(name, r2, r3)                                                                            \
  template <class T>                                                                                                   \
  inline PSpinVector<T, 4> name(const PSpinVector<T, 2>& s) {                                                          \
    const T* h = s.F;                                                                                                  \
    PSpinVector<T, 4> d;                                                                                               \
    d.F[0] = h[0];                                                                                                     \
    d.F[1] = h[1];                                                                                                     \
    d.F[2] = r2;                                                                                                       \
    d.F[3] = r3;                                                                                                       \
    return d;                                                                                                          \
  }
FENN_SPIN_RECONSTRUCT(spinReconstructDir0Plus, timesMinusI(h[1]), timesMinusI(h[0]))
FENN_SPIN_RECONSTRUCT(spinReconstructDir0Minus, timesI(h[1]), timesI(h[0]))
FENN_SPIN_RECONSTRUCT(spinReconstructDir1Plus, h[1], -h[0])
FENN_SPIN_RECONSTRUCT(spinReconstructDir1Minus, -h[1], h[0])
FENN_SPIN_RECONSTRUCT(spinReconstructDir2Plus, timesMinusI(h[0]), timesI(h[1]))
FENN_SPIN_RECONSTRUCT(spinReconstructDir2Minus, timesI(h[0]), timesMinusI(h[1]))
FENN_SPIN_RECONSTRUCT(spinReconstructDir3Plus, h[0], h[1])
FENN_SPIN_RECONSTRUCT(spinReconstructDir3Minus, -h[0], -h[1])
#undef FENN_SPIN_RECONSTRUCT

// Upper pair kept (Plus) or lower pair kept (Minus); the other pair is
// written as zeros.
template <class T>
inline PSpinVector<T, 4> chiralProjectPlus(const PSpinVector<T, 4>& s) {
  // In this basis gamma5 is diagonal with entries (1, 1, -1, -1), so (1 + gamma5)/2 has entries
  // (1, 1, 0, 0) and needs no arithmetic. The 1/2 is already included, unlike in the direction
  // projections, so applying this twice changes nothing more.
  PSpinVector<T, 4> d;
  d.F[0] = s.F[0];
  d.F[1] = s.F[1];
  // The result is declared without an initialiser, so the dropped pair has to be written
  // explicitly; the full four-component shape is kept, not shortened to a half spinor.
  d.F[2] = zero;
  d.F[3] = zero;
  return d;
}
// Complement of chiralProjectPlus: (1, 2, 3, 4) becomes (0, 0, 3, 4) here and (1, 2, 0, 0) there,
// so the two results add up to the input, and applying one after the other gives zero.
template <class T>
inline PSpinVector<T, 4> chiralProjectMinus(const PSpinVector<T, 4>& s) {
  PSpinVector<T, 4> d;
  d.F[0] = zero;
  d.F[1] = zero;
  d.F[2] = s.F[2];
  d.F[3] = s.F[3];
  return d;
}
// Matrix overload: the projector multiplies from the left, so it selects rows, the first index of
// elem, and treats each column as an independent spinor. A projection from the right would have to
// clear columns instead, which this does not do.
template <class T>
inline PSpinMatrix<T, 4> chiralProjectPlus(const PSpinMatrix<T, 4>& s) {
  PSpinMatrix<T, 4> d;
  for (int j = 0; j < 4; ++j) {
    d.elem(0, j) = s.elem(0, j);
    d.elem(1, j) = s.elem(1, j);
    d.elem(2, j) = zero;
    d.elem(3, j) = zero;
  }
  return d;
}
template <class T>
inline PSpinMatrix<T, 4> chiralProjectMinus(const PSpinMatrix<T, 4>& s) {
  PSpinMatrix<T, 4> d;
  // Each pass fills one whole column of the result, two zeros and two copies, so all sixteen
  // elements are assigned by the end.
  for (int j = 0; j < 4; ++j) {
    d.elem(0, j) = zero;
    d.elem(1, j) = zero;
    d.elem(2, j) = s.elem(2, j);
    d.elem(3, j) = s.elem(3, j);
  }
  return d;
}

// ---- tags and builders ---------------------------------------------------------

#define FENN_SPIN_FUNCTION(Tag, name)                                                                                  \
  struct Tag {                                                                                                         \
    template <class A>                                                                                                 \
    auto operator()(const A& a) const -> decltype(name(a)) {                                                           \
      return name(a);                                                                                                  \
    }                                                                                                                  \
  };                                                                                                                   \
  template <class X>                                                                                                   \
    requires Internal::UnaryBuildable<Tag, X>                                                                          \
  auto name(X&& x) {                                                                                                   \
    return Internal::buildUnary<Tag>(std::forward<X>(x));                                                              \
  }

// Each line makes an empty tag type and a second overload of the site routine's name. The tag's
// operator() forwards to the site routine, and its decltype return makes it drop out of overload
// resolution for an operand the routine does not accept, instead of failing inside the body. The
// requires clause limits the builder to operands that UnaryBuildable admits for that tag, which
// keeps it apart from the plain site call. The two chiral tags cover both spinors and spin
// matrices, since the operand type picks the overload. A new site routine needs its own line here
// before it can be used on fields.
FENN_SPIN_FUNCTION(FnSpinProjectDir0Plus, spinProjectDir0Plus)
FENN_SPIN_FUNCTION(FnSpinProjectDir1Plus, spinProjectDir1Plus)
FENN_SPIN_FUNCTION(FnSpinProjectDir2Plus, spinProjectDir2Plus)
FENN_SPIN_FUNCTION(FnSpinProjectDir3Plus, spinProjectDir3Plus)
FENN_SPIN_FUNCTION(FnSpinProjectDir0Minus, spinProjectDir0Minus)
FENN_SPIN_FUNCTION(FnSpinProjectDir1Minus, spinProjectDir1Minus)
FENN_SPIN_FUNCTION(FnSpinProjectDir2Minus, spinProjectDir2Minus)
FENN_SPIN_FUNCTION(FnSpinProjectDir3Minus, spinProjectDir3Minus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir0Plus, spinReconstructDir0Plus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir1Plus, spinReconstructDir1Plus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir2Plus, spinReconstructDir2Plus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir3Plus, spinReconstructDir3Plus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir0Minus, spinReconstructDir0Minus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir1Minus, spinReconstructDir1Minus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir2Minus, spinReconstructDir2Minus)
FENN_SPIN_FUNCTION(FnSpinReconstructDir3Minus, spinReconstructDir3Minus)
FENN_SPIN_FUNCTION(FnChiralProjectPlus, chiralProjectPlus)
FENN_SPIN_FUNCTION(FnChiralProjectMinus, chiralProjectMinus)
#undef FENN_SPIN_FUNCTION

} // namespace Fenn
