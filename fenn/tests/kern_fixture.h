#pragma once
// Shared by the kernel, fast-path and form tests: the lattice and fills of
// fill_fixture.h, word access to site objects of any word type, fills of
// integer and boolean fields, and the check every evaluated form passes.

#include "fill_fixture.h"

#include "fenn/lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace kern_test {

using fill_test::fill;
using fill_test::globalIndex;
using fill_test::maxDiff;
using fill_test::mixed;
using fill_test::sameBits;
using fill_test::useLattice;

template <class T> constexpr int wordsOf() {
  using W = typename Fenn::WordType<T>::Type_t;
  return static_cast<int>(sizeof(T) / sizeof(W));
}

// Word k of site object t.
template <class T> double word(const T& t, int k) {
  using W = typename Fenn::WordType<T>::Type_t;
  W w;
  std::memcpy(&w, reinterpret_cast<const char*>(&t) + k * sizeof(W), sizeof(W));
  return static_cast<double>(w);
}
template <class T> void setWord(T& t, int k, double v) {
  using W = typename Fenn::WordType<T>::Type_t;
  const W w = static_cast<W>(v);
  std::memcpy(reinterpret_cast<char*>(&t) + k * sizeof(W), &w, sizeof(W));
}

// Words for any site type: floating words in [-1, 1), integers in 0..4095
// (valid seed limbs), booleans alternating by site and word.
template <class T> void fillAny(Fenn::OLattice<T>& f, std::uint64_t seed) {
  using W = typename Fenn::WordType<T>::Type_t;
  if constexpr (std::is_floating_point_v<W>) {
    fill(f, seed);
  } else {
    constexpr int n = static_cast<int>(sizeof(T) / sizeof(W));
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const long long g = globalIndex(i);
      W w[n];
      for (int k = 0; k < n; ++k) {
        const double m = mixed(seed, g, k);
        if constexpr (std::is_same_v<W, bool>) {
          w[k] = m > 0;
        } else {
          w[k] = static_cast<W>((m + 1.0) * 2047.0);
        }
      }
      std::memcpy(&f.elem(i), w, sizeof(T));
    }
  }
}

// The destination of a form evaluated the second way: every statement's tree
// applied site by site through the site algebra (the tags' site functions
// at EvalLeaf1), bypassing the evaluation loops, their fast paths and
// kernels. A plain number or zero goes to the field's own operator.
template <class T> struct SiteWise {
  Fenn::OLattice<T>& f;

  template <class Op, class Node, class C> void walk(const Op& op, const Fenn::FennExpr<Node, C>& e) {
    T* d = f.getF();
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      op(d[i], Fenn::forEach(e.expression(), Fenn::EvalLeaf1(i), Fenn::OpCombine()));
    }
  }
  template <class Op, class X> void store(const Op& op, const X& x) {
    if constexpr (requires { typename X::Expression_t; }) {
      walk(op, x);
    } else if constexpr (requires { typename X::FennOperandMarker; }) {
      walk(op, Fenn::fennIdentity(x));
    } else {
      Fenn::OLattice<T> tmp(f);
      applyPlain(op, tmp, x);
      f = tmp;
    }
  }
  template <class X> static void applyPlain(const Fenn::OpAssign&, Fenn::OLattice<T>& t, const X& x) { t = x; }
  template <class X> static void applyPlain(const Fenn::OpMultiplyAssign&, Fenn::OLattice<T>& t, const X& x) {
    t *= x;
  }
  template <class X> void operator=(const X& x) { store(Fenn::OpAssign(), x); }
  template <class X> void operator+=(const X& x) { store(Fenn::OpAddAssign(), x); }
  template <class X> void operator-=(const X& x) { store(Fenn::OpSubtractAssign(), x); }
  template <class X> void operator*=(const X& x) { store(Fenn::OpMultiplyAssign(), x); }
  template <class X> void operator/=(const X& x) { store(Fenn::OpDivideAssign(), x); }
  template <class X> void operator|=(const X& x) { store(Fenn::OpBitwiseOrAssign(), x); }
  template <class X> void operator&=(const X& x) { store(Fenn::OpBitwiseAndAssign(), x); }
  template <class X> void operator>>=(const X& x) { store(Fenn::OpRightShiftAssign(), x); }
};

// The two ways agree: integer and boolean words exactly, floating words to
// rounding (the kernels may order sums differently).
template <class T> bool sameValues(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  using W = typename Fenn::WordType<T>::Type_t;
  bool same = true;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < wordsOf<T>(); ++k) {
      const double x = word(a.elem(i), k);
      const double y = word(b.elem(i), k);
      if constexpr (std::is_floating_point_v<W>) {
        const double tol = (std::is_same_v<W, float> ? 1e-5 : 1e-13) * (1.0 + std::fabs(y));
        same = same && std::fabs(x - y) <= tol;
      } else {
        same = same && x == y;
      }
    }
  }
  return same;
}

// A form evaluated into a field of site type T: over the whole field and
// over the odd sites; the odd evaluation must leave the even sites as they
// were and give the whole-field values on the odd ones. Floating results
// must be finite (the operands are), and every statement must give, site by
// site, what its tree gives through the site algebra (SiteWise).
// Forms that exist only on whole fields (the component stores) set
// wholeOnly.
// Component stores (pokes) over a view set compared = false: they are calls,
// not statements, and have no tree to walk.
template <class T, bool wholeOnly = false, bool compared = true, class Form>
void formCheck(const char* name, Form form, std::uint64_t seed = 99) {
  SCOPED_TRACE(name);
  Fenn::OLattice<T> x0;
  fillAny(x0, seed);
  Fenn::OLattice<T> x(x0);
  form(x);
  using W = typename Fenn::WordType<T>::Type_t;
  if constexpr (std::is_floating_point_v<W>) {
    bool finite = true;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      for (int k = 0; k < wordsOf<T>(); ++k) {
        finite = finite && std::isfinite(word(x.elem(i), k));
      }
    }
    EXPECT_TRUE(finite);
  }
  if constexpr (!wholeOnly) {
    if constexpr (compared) {
      Fenn::OLattice<T> xw(x0);
      SiteWise<T> w{xw};
      form(w);
      EXPECT_TRUE(sameValues(x, xw)) << "the field expression and the site algebra site by site differ";
    }
    Fenn::OLattice<T> xo(x0);
    form(xo[Fenn::odd]);
    bool kept = true;
    for (int i = Fenn::even.start(); i <= Fenn::even.end(); ++i) {
      kept = kept && sameBits(xo.elem(i), x0.elem(i));
    }
    for (int i = Fenn::odd.start(); i <= Fenn::odd.end(); ++i) {
      kept = kept && sameBits(xo.elem(i), x.elem(i));
    }
    EXPECT_TRUE(kept) << "the odd view wrote even sites or other values";
  }
}

} // namespace kern_test
