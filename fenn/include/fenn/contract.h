#pragma once
// Colour contractions with the totally antisymmetric tensor eps (eps(0,1,2)
// = +1), for baryon correlators:
//
//   quarkContractXX(A, B)   the diquark contraction of two colour matrices,
//                           C(i, j) = sum eps(j,i1,i2) eps(i,j1,j2)
//                                     A(i1,j1) B(i2,j2);
//   quarkContract12/13/14/24(P, Q)  the same summed over one pair of spin
//                           indices of two propagators;
//   colorContract(a, b, c)  the full contraction of three colour vectors, or
//                           of three colour matrices, to one complex number.
//
// Each name is the site routine and, on fields and expressions, the builder
// of one node. No operand is ever conjugated. Nothing here allocates or
// communicates.

#include "fenn/builders.h"

#include <utility>

namespace Fenn {

namespace Internal {
// The value other than a and b among 0, 1, 2.
constexpr int thirdColour(int a, int b) { return 3 - a - b; }
// eps(a, b, c) for distinct a, b, c.
constexpr int epsilon(int a, int b, int) { return (b - a + 3) % 3 == 1 ? 1 : -1; }
} // namespace Internal

// ---- colour level ---------------------------------------------------------------

// Four terms per element: i1 over the two values other than j (ascending),
// j1 over the two other than i (ascending), each product formed whole and
// combined in that order with its sign.
template <class W>
inline PColorMatrix<RComplex<W>, 3> quarkContractXX(const PColorMatrix<RComplex<W>, 3>& a,
                                                    const PColorMatrix<RComplex<W>, 3>& b) {
  PColorMatrix<RComplex<W>, 3> d;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      bool first = true;
      RComplex<W> acc;
      for (int i1 = 0; i1 < 3; ++i1) {
        if (i1 == j) {
          continue;
        }
        const int i2 = Internal::thirdColour(j, i1);
        for (int j1 = 0; j1 < 3; ++j1) {
          if (j1 == i) {
            continue;
          }
          const int j2 = Internal::thirdColour(i, j1);
          const int sign = Internal::epsilon(j, i1, i2) * Internal::epsilon(i, j1, j2);
          const RComplex<W> t = a.elem(i1, j1) * b.elem(i2, j2);
          if (first) {
            acc = sign > 0 ? t : -t;
            first = false;
          } else if (sign > 0) {
            acc += t;
          } else {
            acc -= t;
          }
        }
      }
      d.elem(i, j) = acc;
    }
  }
  return d;
}
template <class T, class U>
inline auto quarkContractXX(const PScalar<T>& a, const PScalar<U>& b) -> PScalar<decltype(quarkContractXX(a.F, b.F))> {
  return quarkContractXX(a.F, b.F);
}

// a0 b1 c2 - a0 b2 c1 - a1 b0 c2 + a1 b2 c0 + a2 b0 c1 - a2 b1 c0.
template <class W>
inline PScalar<RComplex<W>> colorContract(const PColorVector<RComplex<W>, 3>& a, const PColorVector<RComplex<W>, 3>& b,
                                          const PColorVector<RComplex<W>, 3>& c) {
  RComplex<W> s = (a.F[0] * b.F[1]) * c.F[2];
  s -= (a.F[0] * b.F[2]) * c.F[1];
  s -= (a.F[1] * b.F[0]) * c.F[2];
  s += (a.F[1] * b.F[2]) * c.F[0];
  s += (a.F[2] * b.F[0]) * c.F[1];
  s -= (a.F[2] * b.F[1]) * c.F[0];
  return s;
}

// The 36 terms eps(i1,i2,i3) eps(j1,j2,j3) A(i1,j1) B(i2,j2) C(i3,j3), the
// row permutation outermost.
template <class W>
inline PScalar<RComplex<W>> colorContract(const PColorMatrix<RComplex<W>, 3>& a, const PColorMatrix<RComplex<W>, 3>& b,
                                          const PColorMatrix<RComplex<W>, 3>& c) {
  constexpr int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  constexpr int sign[6] = {1, -1, -1, 1, 1, -1};
  RComplex<W> s(W(0), W(0));
  for (int p = 0; p < 6; ++p) {
    for (int q = 0; q < 6; ++q) {
      const RComplex<W> t =
          (a.elem(perm[p][0], perm[q][0]) * b.elem(perm[p][1], perm[q][1])) * c.elem(perm[p][2], perm[q][2]);
      if (sign[p] * sign[q] > 0) {
        s += t;
      } else {
        s -= t;
      }
    }
  }
  return s;
}

// At the spin level: the colour contraction of the three elements.
template <class T, class U, class V>
inline auto colorContract(const PScalar<T>& a, const PScalar<U>& b, const PScalar<V>& c)
    -> PScalar<decltype(colorContract(a.F, b.F, c.F))> {
  return colorContract(a.F, b.F, c.F);
}

// ---- spin level ------------------------------------------------------------------

// R(s, t) = sum over k of quarkContractXX(P(.,.), Q(.,.)); the k = 0 term is
// stored, k = 1, 2, 3 added in order. PI and QI pick the spin elements.
#define FENN_QUARK_CONTRACT(name, PI, QI)                                                                              \
  template <class W>                                                                                                   \
  inline PSpinMatrix<PColorMatrix<RComplex<W>, 3>, 4> name(const PSpinMatrix<PColorMatrix<RComplex<W>, 3>, 4>& p,     \
                                                           const PSpinMatrix<PColorMatrix<RComplex<W>, 3>, 4>& q) {   \
    PSpinMatrix<PColorMatrix<RComplex<W>, 3>, 4> d;                                                                    \
    for (int s = 0; s < 4; ++s) {                                                                                      \
      for (int t = 0; t < 4; ++t) {                                                                                    \
        int k = 0;                                                                                                     \
        d.elem(s, t) = quarkContractXX(p.elem PI, q.elem QI);                                                          \
        for (k = 1; k < 4; ++k) {                                                                                      \
          d.elem(s, t) += quarkContractXX(p.elem PI, q.elem QI);                                                       \
        }                                                                                                              \
      }                                                                                                                \
    }                                                                                                                  \
    return d;                                                                                                          \
  }
FENN_QUARK_CONTRACT(quarkContract12, (k, k), (s, t))
FENN_QUARK_CONTRACT(quarkContract13, (k, s), (k, t))
FENN_QUARK_CONTRACT(quarkContract14, (k, s), (t, k))
FENN_QUARK_CONTRACT(quarkContract24, (s, k), (t, k))
#undef FENN_QUARK_CONTRACT

// ---- tags and builders -----------------------------------------------------------

#define FENN_CONTRACT_FUNCTION(Tag, name)                                                                              \
  struct Tag {                                                                                                         \
    template <class A, class B>                                                                                        \
    auto operator()(const A& a, const B& b) const -> decltype(name(a, b)) {                                            \
      return name(a, b);                                                                                               \
    }                                                                                                                  \
  };                                                                                                                   \
  template <class L, class R>                                                                                          \
    requires FennOperand<L> && FennOperand<R> && Internal::BinaryBuildable<Tag, L, R>                                  \
  auto name(L&& l, R&& r) {                                                                                            \
    return Internal::buildBinary<Tag>(std::forward<L>(l), std::forward<R>(r));                                         \
  }
FENN_CONTRACT_FUNCTION(FnQuarkContractXX, quarkContractXX)
FENN_CONTRACT_FUNCTION(FnQuarkContract12, quarkContract12)
FENN_CONTRACT_FUNCTION(FnQuarkContract13, quarkContract13)
FENN_CONTRACT_FUNCTION(FnQuarkContract14, quarkContract14)
FENN_CONTRACT_FUNCTION(FnQuarkContract24, quarkContract24)
#undef FENN_CONTRACT_FUNCTION

struct FnColorContract {
  template <class A, class B, class C>
  auto operator()(const A& a, const B& b, const C& c) const -> decltype(colorContract(a, b, c)) {
    return colorContract(a, b, c);
  }
};

namespace Internal {
template <class X>
using OperandContainer_t = typename std::remove_cvref_t<X>::Container_t;
}

template <class A, class B, class C>
  requires FennOperand<A> && FennOperand<B> && FennOperand<C> &&
           requires {
             typename TrinaryReturn<Internal::OperandContainer_t<A>, Internal::OperandContainer_t<B>,
                                    Internal::OperandContainer_t<C>, FnColorContract>::Type_t;
           }
auto colorContract(A&& a, B&& b, C&& c) {
  using R = typename TrinaryReturn<Internal::OperandContainer_t<A>, Internal::OperandContainer_t<B>,
                                   Internal::OperandContainer_t<C>, FnColorContract>::Type_t;
  using Node = TrinaryNode<FnColorContract, Internal::Leaf_t<A, A>, Internal::Leaf_t<B, B>, Internal::Leaf_t<C, C>>;
  return MakeReturn<Node, R>::make(Node(FnColorContract(), Internal::makeLeaf<A>(std::forward<A>(a)),
                                        Internal::makeLeaf<B>(std::forward<B>(b)),
                                        Internal::makeLeaf<C>(std::forward<C>(c))));
}

} // namespace Fenn
