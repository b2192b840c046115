#pragma once
// Shared by the algebra tests: the lattice, fills and verdicts of
// fill_fixture.h, and complex views of site objects.

#include "fill_fixture.h"

#include <complex>
#include <cstddef>
#include <cstring>

namespace alg_test {

using namespace fill_test;

using cd = std::complex<double>;

// Complex number k of a site object in storage order, read and written
// through memcpy (a site is not an array of std::complex).
template <class T>
cd word(const T& t, int k) {
  static_assert(sizeof(T) % sizeof(cd) == 0);
  double w[2];
  std::memcpy(w, reinterpret_cast<const char*>(&t) + sizeof(cd) * static_cast<std::size_t>(k), sizeof w);
  return {w[0], w[1]};
}
template <class T>
void setWord(T& t, int k, cd v) {
  const double w[2] = {v.real(), v.imag()};
  std::memcpy(reinterpret_cast<char*>(&t) + sizeof(cd) * static_cast<std::size_t>(k), w, sizeof w);
}

// Word-for-word equality of the values of two site objects or fields (a
// signed zero equals its opposite).
template <class T>
bool sameValues(const T& a, const T& b) {
  constexpr int n = sizeof(T) / sizeof(cd);
  for (int k = 0; k < n; ++k) {
    if (word(a, k) != word(b, k)) {
      return false;
    }
  }
  return true;
}
template <class T>
bool sameValues(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  bool ok = true;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    ok = ok && sameValues(a.elem(i), b.elem(i));
  }
  return ok;
}

} // namespace alg_test
