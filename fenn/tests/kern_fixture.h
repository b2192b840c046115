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

// A form evaluated into a field of site type T: over the whole field and
// over the odd sites; the odd evaluation must leave the even sites as they
// were and give the whole-field values on the odd ones. Floating results
// must be finite (the operands are).
// Forms that exist only on whole fields (the component stores) set
// wholeOnly.
template <class T, bool wholeOnly = false, class Form>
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
