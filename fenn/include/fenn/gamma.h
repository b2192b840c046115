#pragma once
// The sixteen products of the Dirac matrices acting on the spin index:
// Gamma(n) = g1^b0 g2^b1 g3^b2 g4^b3 with b_i bit i of n, in the chiral basis
// where Gamma(15) = g5 = diag(+1, +1, -1, -1).
//
//   GammaConst<4, n>  the product fixed when the program is built;
//   GammaType<4>      the product number held as data (checked to be 0..15
//                     when it is made, so it can index the dispatch tables);
//   Multiply_gammaN_arg / Multiply_arg_gammaN  the site routines Gamma(n) x
//                     and x Gamma(n) on spin vectors and spin matrices;
//   operator*         with a gamma on the left of a spin vector or spin matrix
//                     expression, or a GammaType on the right of a spin
//                     matrix expression, builds one expression node.
//
// Every product only moves spin components and negates or swaps the words of
// their complex numbers: no rounding ever takes place. Nothing here
// allocates or communicates; a bad product number ends the job (every node
// holds the same number, so every node stops alike).

#include "fenn/builders.h"

#include <type_traits>
#include <utility>

namespace Fenn {

namespace Internal {
// Reports a product number outside 0..15 and ends the job.
[[noreturn]] void gammaNumberOutOfRange(int n);
inline int checkedGammaNumber(int n) {
  if (n < 0 || n > 15) {
    gammaNumberOutOfRange(n);
  }
  return n;
}

// Row r of Gamma(n) has its one nonzero entry in column col, with the phase
// +1, -1, +i or -i.
enum GammaPhase : int { gammaPlus, gammaMinus, gammaPlusI, gammaMinusI };
struct GammaEntry {
  int col;
  GammaPhase phase;
};
inline constexpr GammaEntry gammaRows[16][4] = {
    {{0, gammaPlus}, {1, gammaPlus}, {2, gammaPlus}, {3, gammaPlus}},
    {{3, gammaPlusI}, {2, gammaPlusI}, {1, gammaMinusI}, {0, gammaMinusI}},
    {{3, gammaMinus}, {2, gammaPlus}, {1, gammaPlus}, {0, gammaMinus}},
    {{0, gammaMinusI}, {1, gammaPlusI}, {2, gammaMinusI}, {3, gammaPlusI}},
    {{2, gammaPlusI}, {3, gammaMinusI}, {0, gammaMinusI}, {1, gammaPlusI}},
    {{1, gammaMinus}, {0, gammaPlus}, {3, gammaMinus}, {2, gammaPlus}},
    {{1, gammaMinusI}, {0, gammaMinusI}, {3, gammaMinusI}, {2, gammaMinusI}},
    {{2, gammaPlus}, {3, gammaPlus}, {0, gammaMinus}, {1, gammaMinus}},
    {{2, gammaPlus}, {3, gammaPlus}, {0, gammaPlus}, {1, gammaPlus}},
    {{1, gammaPlusI}, {0, gammaPlusI}, {3, gammaMinusI}, {2, gammaMinusI}},
    {{1, gammaMinus}, {0, gammaPlus}, {3, gammaPlus}, {2, gammaMinus}},
    {{2, gammaMinusI}, {3, gammaPlusI}, {0, gammaMinusI}, {1, gammaPlusI}},
    {{0, gammaPlusI}, {1, gammaMinusI}, {2, gammaMinusI}, {3, gammaPlusI}},
    {{3, gammaMinus}, {2, gammaPlus}, {1, gammaMinus}, {0, gammaPlus}},
    {{3, gammaMinusI}, {2, gammaMinusI}, {1, gammaMinusI}, {0, gammaMinusI}},
    {{0, gammaPlus}, {1, gammaPlus}, {2, gammaMinus}, {3, gammaMinus}},
};

// The phase applied exactly: a copy, a sign flip, or a swap of real and
// imaginary words with one sign flip.
template <GammaPhase p, class T>
inline T gammaPhase(const T& x) {
  if constexpr (p == gammaPlus) {
    return x;
  } else if constexpr (p == gammaMinus) {
    return -x;
  } else if constexpr (p == gammaPlusI) {
    return timesI(x);
  } else {
    return timesMinusI(x);
  }
}

template <int n, class T>
inline PSpinVector<T, 4> gammaLeft(const PSpinVector<T, 4>& x) {
  static_assert(n >= 0 && n < 16, "gamma products are numbered 0 to 15");
  PSpinVector<T, 4> d;
  [&]<int... r>(std::integer_sequence<int, r...>) {
    ((d.F[r] = gammaPhase<gammaRows[n][r].phase>(x.F[gammaRows[n][r].col])), ...);
  }(std::make_integer_sequence<int, 4>{});
  return d;
}

// Row r of the result is the phased row col(r) of the operand.
template <int n, class T>
inline PSpinMatrix<T, 4> gammaLeft(const PSpinMatrix<T, 4>& x) {
  static_assert(n >= 0 && n < 16, "gamma products are numbered 0 to 15");
  PSpinMatrix<T, 4> d;
  [&]<int... r>(std::integer_sequence<int, r...>) {
    (
        [&] {
          constexpr GammaEntry e = gammaRows[n][r];
          for (int j = 0; j < 4; ++j) {
            d.elem(r, j) = gammaPhase<e.phase>(x.elem(e.col, j));
          }
        }(),
        ...);
  }(std::make_integer_sequence<int, 4>{});
  return d;
}

// Column col(r) of the result is column r of the operand times the entry
// (r, col(r)).
template <int n, class T>
inline PSpinMatrix<T, 4> gammaRight(const PSpinMatrix<T, 4>& x) {
  static_assert(n >= 0 && n < 16, "gamma products are numbered 0 to 15");
  PSpinMatrix<T, 4> d;
  [&]<int... r>(std::integer_sequence<int, r...>) {
    (
        [&] {
          constexpr GammaEntry e = gammaRows[n][r];
          for (int i = 0; i < 4; ++i) {
            d.elem(i, e.col) = gammaPhase<e.phase>(x.elem(i, r));
          }
        }(),
        ...);
  }(std::make_integer_sequence<int, 4>{});
  return d;
}

template <class T>
struct GammaLeftSite : std::false_type {};
template <class T>
struct GammaLeftSite<PSpinVector<T, 4>> : std::true_type {};
template <class T>
struct GammaLeftSite<PSpinMatrix<T, 4>> : std::true_type {};
template <class T>
struct GammaRightSite : std::false_type {};
template <class T>
struct GammaRightSite<PSpinMatrix<T, 4>> : std::true_type {};
} // namespace Internal

// ---- the named site routines --------------------------------------------------

#define FENN_GAMMA_ROUTINES(n)                                                                                         \
  template <class T>                                                                                                   \
  inline auto Multiply_gamma##n##_arg(const T& x)->decltype(Internal::gammaLeft<n>(x)) {                               \
    return Internal::gammaLeft<n>(x);                                                                                  \
  }                                                                                                                    \
  template <class T>                                                                                                   \
  inline auto Multiply_arg_gamma##n(const T& x)->decltype(Internal::gammaRight<n>(x)) {                                \
    return Internal::gammaRight<n>(x);                                                                                 \
  }
FENN_GAMMA_ROUTINES(0)
FENN_GAMMA_ROUTINES(1)
FENN_GAMMA_ROUTINES(2)
FENN_GAMMA_ROUTINES(3)
FENN_GAMMA_ROUTINES(4)
FENN_GAMMA_ROUTINES(5)
FENN_GAMMA_ROUTINES(6)
FENN_GAMMA_ROUTINES(7)
FENN_GAMMA_ROUTINES(8)
FENN_GAMMA_ROUTINES(9)
FENN_GAMMA_ROUTINES(10)
FENN_GAMMA_ROUTINES(11)
FENN_GAMMA_ROUTINES(12)
FENN_GAMMA_ROUTINES(13)
FENN_GAMMA_ROUTINES(14)
FENN_GAMMA_ROUTINES(15)
#undef FENN_GAMMA_ROUTINES

// The dispatch tables of the run-time products: entry n is Gamma(n) x (left)
// or x Gamma(n) (right) for the site type T.
template <class T>
struct GammaLeftTable {
  using Fn = T (*)(const T&);
  static constexpr Fn table[16] = {
      &Multiply_gamma0_arg<T>,  &Multiply_gamma1_arg<T>,  &Multiply_gamma2_arg<T>,  &Multiply_gamma3_arg<T>,
      &Multiply_gamma4_arg<T>,  &Multiply_gamma5_arg<T>,  &Multiply_gamma6_arg<T>,  &Multiply_gamma7_arg<T>,
      &Multiply_gamma8_arg<T>,  &Multiply_gamma9_arg<T>,  &Multiply_gamma10_arg<T>, &Multiply_gamma11_arg<T>,
      &Multiply_gamma12_arg<T>, &Multiply_gamma13_arg<T>, &Multiply_gamma14_arg<T>, &Multiply_gamma15_arg<T>};
};
template <class T>
struct GammaRightTable {
  using Fn = T (*)(const T&);
  static constexpr Fn table[16] = {
      &Multiply_arg_gamma0<T>,  &Multiply_arg_gamma1<T>,  &Multiply_arg_gamma2<T>,  &Multiply_arg_gamma3<T>,
      &Multiply_arg_gamma4<T>,  &Multiply_arg_gamma5<T>,  &Multiply_arg_gamma6<T>,  &Multiply_arg_gamma7<T>,
      &Multiply_arg_gamma8<T>,  &Multiply_arg_gamma9<T>,  &Multiply_arg_gamma10<T>, &Multiply_arg_gamma11<T>,
      &Multiply_arg_gamma12<T>, &Multiply_arg_gamma13<T>, &Multiply_arg_gamma14<T>, &Multiply_arg_gamma15<T>};
};

// ---- gamma operands ---------------------------------------------------------------

// A product fixed at build time; no data.
template <int N, int n>
struct GammaConst {
  static_assert(N == 4, "gamma products exist for four spin components");
  static_assert(n >= 0 && n < 16, "gamma products are numbered 0 to 15");
  static constexpr int number = n;
  int elem() const { return n; }
};

// A product chosen at run time. The number is checked once, here, so the
// per-site dispatch never sees a number outside its table.
template <int N>
class GammaType {
  static_assert(N == 4, "gamma products exist for four spin components");

public:
  GammaType() = default;
  explicit GammaType(int n) : n_(Internal::checkedGammaNumber(n)) {}
  int elem() const { return n_; }

private:
  int n_ = 0;
};

using Gamma = GammaType<4>;

// A gamma leaf gives itself at every site.
template <int N, class Tag>
  requires(std::is_same_v<Tag, EvalLeaf1> || std::is_same_v<Tag, ElemLeaf>)
struct LeafFunctor<GammaType<N>, Tag> {
  static const GammaType<N>& apply(const GammaType<N>& g, const Tag&) { return g; }
};
template <int N, int n, class Tag>
  requires(std::is_same_v<Tag, EvalLeaf1> || std::is_same_v<Tag, ElemLeaf>)
struct LeafFunctor<GammaConst<N, n>, Tag> {
  static const GammaConst<N, n>& apply(const GammaConst<N, n>& g, const Tag&) { return g; }
};

// ---- node tags -------------------------------------------------------------------

struct OpGammaConstMultiply {
  template <int N, int n, class T>
  auto operator()(const GammaConst<N, n>&, const T& x) const -> decltype(Internal::gammaLeft<n>(x)) {
    return Internal::gammaLeft<n>(x);
  }
};
struct OpGammaTypeMultiply {
  template <int N, class T>
    requires Internal::GammaLeftSite<T>::value
  T operator()(const GammaType<N>& g, const T& x) const {
    return GammaLeftTable<T>::table[g.elem()](x);
  }
};
struct OpMultiplyGammaType {
  template <class T, int N>
    requires Internal::GammaRightSite<T>::value
  T operator()(const T& x, const GammaType<N>& g) const {
    return GammaRightTable<T>::table[g.elem()](x);
  }
};

// ---- builders ---------------------------------------------------------------------

namespace Internal {
template <class X>
using SiteOfOperand_t = typename SiteOf<typename std::remove_cvref_t<X>::Container_t>::Type_t;

template <class X>
concept GammaLeftOperand = FennOperand<X> && GammaLeftSite<SiteOfOperand_t<X>>::value;
template <class X>
concept GammaRightOperand = FennOperand<X> && GammaRightSite<SiteOfOperand_t<X>>::value;
} // namespace Internal

template <int N, int n, class X>
  requires Internal::GammaLeftOperand<X>
auto operator*(const GammaConst<N, n>& g, X&& x) {
  using C = typename std::remove_cvref_t<X>::Container_t;
  using Node = BinaryNode<OpGammaConstMultiply, GammaConst<N, n>, Internal::Leaf_t<X, X>>;
  return MakeReturn<Node, C>::make(Node(OpGammaConstMultiply(), g, Internal::makeLeaf<X>(std::forward<X>(x))));
}
template <int N, class X>
  requires Internal::GammaLeftOperand<X>
auto operator*(const GammaType<N>& g, X&& x) {
  using C = typename std::remove_cvref_t<X>::Container_t;
  using Node = BinaryNode<OpGammaTypeMultiply, GammaType<N>, Internal::Leaf_t<X, X>>;
  return MakeReturn<Node, C>::make(Node(OpGammaTypeMultiply(), g, Internal::makeLeaf<X>(std::forward<X>(x))));
}
template <int N, class X>
  requires Internal::GammaRightOperand<X>
auto operator*(X&& x, const GammaType<N>& g) {
  using C = typename std::remove_cvref_t<X>::Container_t;
  using Node = BinaryNode<OpMultiplyGammaType, Internal::Leaf_t<X, X>, GammaType<N>>;
  return MakeReturn<Node, C>::make(Node(OpMultiplyGammaType(), Internal::makeLeaf<X>(std::forward<X>(x)), g));
}

} // namespace Fenn
