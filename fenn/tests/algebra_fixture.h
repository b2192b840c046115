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

} // namespace alg_test
