#pragma once
// What the solver's tests share: fields given as functions of the global
// coordinates (so every node count sees the same lattice), the callbacks that
// feed them to either copy, a literal per-site build of the operator, and the
// node grids a test runs on.

#include "kevo_bluelightd_dwf.h"
#include "kevo_bluelightf_dwf.h"

#include <mpi.h>
#include <sorv.h>

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kevo_test {

using C = std::complex<double>;

struct Lattice {
  int l[5]; // x0..x3, Ls
  std::size_t volume() const { return static_cast<std::size_t>(l[0]) * l[1] * l[2] * l[3]; }
  std::size_t site(const int* x) const {
    return static_cast<std::size_t>(x[0]) + l[0] * (x[1] + static_cast<std::size_t>(l[1]) * (x[2] + static_cast<std::size_t>(l[2]) * x[3]));
  }
};

// A value in [-0.5, 0.5) for every key.
double hashValue(std::uint64_t key);

// Links near the unit matrix: 1 + 0.3 (random complex matrix).
double linkValue(const int* x, int mu, int row, int column, int part, std::uint64_t seed);
double fermionValue(const int* x, int s, int colour, int spin, int part, std::uint64_t seed);

// Environment of the callbacks.
struct Fields {
  explicit Fields(const Lattice& l) : lat(l) {}
  Lattice lat;
  std::uint64_t seed = 1;
  bool zeroLinks = false;
  bool zeroFermion = false;
  // Written by the writer: whole lattice, 24 Ls reals per site, index
  // ((site * Ls + s) * 4 + spin) * 3 + colour, complex.
  std::vector<C> saved;
  std::vector<char> written;
};

double gaugeReader(const void* object, void* env, const int* x, int mu, int row, int column, int part);
double shiftedReader(const void* object, void* env, const int* x, int mu, int row, int column, int part);
double fermionReader(const void* object, void* env, const int* x, int colour, int spin, int part);
void fermionWriter(void* object, void* env, const int* x, int colour, int spin, int part, double value);

// Whole-lattice fermion: index as Fields::saved.
std::vector<C> fermionField(const Lattice& lat, std::uint64_t seed);
// Whole-lattice links: ((site * 4 + mu) * 3 + row) * 3 + column.
std::vector<C> gaugeField(const Lattice& lat, std::uint64_t seed);

// The operator written out site by site from its formula, with the gamma
// matrices of the library's basis: D = Dxx + H (dagger: Dxx^+ + H^+).
std::vector<C> referenceDirac(const Lattice& lat, const std::vector<C>& u, const std::vector<C>& psi, double M,
                              double mf, bool dagger);

double norm2(const std::vector<C>& v);
double diffNorm2(const std::vector<C>& a, const std::vector<C>& b);

// Node grids of 4 extents whose product is the job size.
std::vector<std::array<int, 4>> grids(int nodes);
// Declares the grid; false if the layer refuses it.
bool declare(const std::array<int, 4>& grid);

// True on every node when it holds on every node.
bool onAllNodes(bool local);

} // namespace kevo_test
