#pragma once
// Shared by the tests of the core and of the layers above it: a lattice laid
// out once per program, deterministic fills that give every site words
// depending only on the site's global position (so fields agree whatever the
// node grid), word-level comparisons of site objects, and collective verdicts.
// Tests of other folders reach it through the target fenn_test_fixtures.

#include "fenn/lattice.h"

#include <gtest/gtest.h>
#include <sorv.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace fill_test {

// Lays out the lattice (collective) unless it has these extents already.
inline void useLattice(std::initializer_list<int> extents) {
  Fenn::multi1d<int> L(static_cast<int>(extents.size()));
  int k = 0;
  for (int e : extents) {
    L[k++] = e;
  }
  const Fenn::multi1d<int>& now = Fenn::Layout::lattSize();
  bool same = now.size() == L.size() && Fenn::Layout::sitesOnNode() > 0;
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

// A value in [-1, 1) from a 64-bit mix of (seed, site, word).
inline double mixed(std::uint64_t seed, long long site, int word) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(site) * 0xBF58476D1CE4E5B9ull +
                    static_cast<std::uint64_t>(word) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  z *= 0xD6E8FEB86659FD93ull;
  z ^= z >> 32;
  return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
}

// The floating words of a site object (double or float): word k is the mix
// of (seed, site, k), rounded to the word type.
template <class T>
void fillSite(T& t, std::uint64_t seed, long long site) {
  using W = typename Fenn::WordType<T>::Type_t;
  static_assert(std::is_floating_point_v<W> && sizeof(T) % sizeof(W) == 0);
  constexpr int words = sizeof(T) / sizeof(W);
  W w[words];
  for (int k = 0; k < words; ++k) {
    w[k] = static_cast<W>(mixed(seed, site, k));
  }
  std::memcpy(static_cast<void*>(&t), w, sizeof(T));
}

// Every site of a field.
template <class T>
void fill(Fenn::OLattice<T>& f, std::uint64_t seed) {
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    fillSite(f.elem(i), seed, globalIndex(i));
  }
}

// A lattice scalar: the mix at site -1, which no lattice site has.
template <class T>
void fill(Fenn::OScalar<T>& s, std::uint64_t seed) {
  fillSite(s.elem(), seed, -1);
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

template <class T>
bool sameBits(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  return std::memcmp(static_cast<const void*>(a.getF()), static_cast<const void*>(b.getF()),
                     sizeof(T) * static_cast<std::size_t>(Fenn::Layout::sitesOnNode())) == 0;
}

// Largest absolute difference of the floating words of two site objects.
template <class T>
double maxDiff(const T& a, const T& b) {
  using W = typename Fenn::WordType<T>::Type_t;
  constexpr int words = sizeof(T) / sizeof(W);
  W x[words], y[words];
  std::memcpy(x, static_cast<const void*>(&a), sizeof(T));
  std::memcpy(y, static_cast<const void*>(&b), sizeof(T));
  double m = 0;
  for (int k = 0; k < words; ++k) {
    m = std::fmax(m, std::fabs(static_cast<double>(x[k]) - static_cast<double>(y[k])));
  }
  return m;
}

// Largest difference over the local sites of two fields.
template <class T>
double maxDiff(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  double m = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    m = std::fmax(m, maxDiff(a.elem(i), b.elem(i)));
  }
  return m;
}

// The adjoint of a field taken site by site: the reference the fused
// adjoint forms are checked against.
template <class T>
Fenn::OLattice<T> adjointOf(const Fenn::OLattice<T>& a) {
  Fenn::OLattice<T> r;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    r.elem(i) = adj(a.elem(i));
  }
  return r;
}

// True on every node when ok is true on every node (collective).
inline bool allNodes(bool ok) {
  int bad = ok ? 0 : 1;
  EXPECT_EQ(Sorv_sum_int(&bad), 0);
  return bad == 0;
}

// The largest value over the nodes (collective).
inline double maxOverNodes(double v) {
  EXPECT_EQ(Sorv_max_double(&v), 0);
  return v;
}

} // namespace fill_test
