#pragma once
// Shared by the site and field tests: a lattice laid out once per program,
// a deterministic filler that gives every site words depending only on the
// site's global position (so fields agree whatever the node count), and
// word-level comparisons of site objects.

#include "fenn/lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace site_test {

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

// A value in [-1, 1) from a 64-bit mix of (seed, site, word).
inline double mixed(std::uint64_t seed, long long site, int word) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(site) * 0xBF58476D1CE4E5B9ull +
                    static_cast<std::uint64_t>(word) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  z *= 0xD6E8FEB86659FD93ull;
  z ^= z >> 32;
  return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
}

// Every double word of every site of a field.
template <class T>
void fill(Fenn::OLattice<T>& f, std::uint64_t seed) {
  static_assert(std::is_same_v<typename Fenn::WordType<T>::Type_t, double>);
  constexpr int words = sizeof(T) / sizeof(double);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long g = globalIndex(i);
    double w[words];
    for (int k = 0; k < words; ++k) {
      w[k] = mixed(seed, g, k);
    }
    std::memcpy(&f.elem(i), w, sizeof(T));
  }
}

template <class T>
void fill(Fenn::OScalar<T>& s, std::uint64_t seed) {
  constexpr int words = sizeof(T) / sizeof(double);
  double w[words];
  for (int k = 0; k < words; ++k) {
    w[k] = mixed(seed, -1, k);
  }
  std::memcpy(&s.elem(), w, sizeof(T));
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Largest absolute difference of the double words of two sites.
template <class T>
double maxDiff(const T& a, const T& b) {
  constexpr int words = sizeof(T) / sizeof(double);
  double x[words], y[words];
  std::memcpy(x, &a, sizeof(T));
  std::memcpy(y, &b, sizeof(T));
  double m = 0;
  for (int k = 0; k < words; ++k) {
    m = std::fmax(m, std::fabs(x[k] - y[k]));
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

template <class T>
bool sameBits(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  return std::memcmp(a.getF(), b.getF(), sizeof(T) * static_cast<std::size_t>(Fenn::Layout::sitesOnNode())) == 0;
}

} // namespace site_test
