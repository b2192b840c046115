#pragma once
// Shared by the kernel, fast-path and form tests: the lattice laid out once,
// fields filled with words that depend only on the global site (so that
// every node count sees the same lattice), and word-level comparisons.

#include "fenn/lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace kern_test {

// Lays out the lattice (collective) unless it has these extents already.
inline void useLattice(std::initializer_list<int> extents) {
  Fenn::multi1d<int> L(static_cast<int>(extents.size()));
  int k = 0;
  for (int e : extents) {
    L[k++] = e;
  }
  const Fenn::multi1d<int>& now = Fenn::Layout::lattSize();
  bool same = now.size() == L.size();
  for (int d = 0; same && d < L.size(); ++d) {
    same = now[d] == L[d];
  }
  if (!same) {
    Fenn::Layout::setLattSize(L);
    Fenn::Layout::create();
  }
}

// Lexicographic global index of local site i (x fastest).
inline long long globalIndex(int i) {
  const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), i);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  long long g = 0;
  for (int d = L.size() - 1; d >= 0; --d) {
    g = g * L[d] + x[d];
  }
  return g;
}

// A value in [-1, 1) from a mix of (seed, site, word).
inline double mixed(std::uint64_t seed, long long site, int word) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull +
                    static_cast<std::uint64_t>(site) * 0xBF58476D1CE4E5B9ull +
                    static_cast<std::uint64_t>(word) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  z *= 0xD6E8FEB86659FD93ull;
  z ^= z >> 32;
  return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
}

template <class T> constexpr int wordsOf() {
  using W = typename Fenn::WordType<T>::Type_t;
  return static_cast<int>(sizeof(T) / sizeof(W));
}

// Every floating word of every site of a field (double or float words).
template <class T> void fill(Fenn::OLattice<T>& f, std::uint64_t seed) {
  using W = typename Fenn::WordType<T>::Type_t;
  static_assert(std::is_floating_point_v<W>);
  constexpr int n = wordsOf<T>();
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long g = globalIndex(i);
    W w[n];
    for (int k = 0; k < n; ++k) {
      w[k] = static_cast<W>(mixed(seed, g, k));
    }
    std::memcpy(&f.elem(i), w, sizeof(T));
  }
}
template <class T> void fill(Fenn::OScalar<T>& s, std::uint64_t seed) {
  using W = typename Fenn::WordType<T>::Type_t;
  constexpr int n = wordsOf<T>();
  W w[n];
  for (int k = 0; k < n; ++k) {
    w[k] = static_cast<W>(mixed(seed, -1, k));
  }
  std::memcpy(&s.elem(), w, sizeof(T));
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

template <class T> bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
template <class T> bool sameBits(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  return std::memcmp(a.getF(), b.getF(),
                     sizeof(T) * static_cast<std::size_t>(Fenn::Layout::sitesOnNode())) == 0;
}

// Largest absolute difference of the words of two sites or fields.
template <class T> double maxDiff(const T& a, const T& b) {
  double m = 0;
  for (int k = 0; k < wordsOf<T>(); ++k) {
    m = std::fmax(m, std::fabs(word(a, k) - word(b, k)));
  }
  return m;
}
template <class T> double maxDiff(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  double m = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    m = std::fmax(m, maxDiff(a.elem(i), b.elem(i)));
  }
  return m;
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
