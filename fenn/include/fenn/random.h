#pragma once
// The lattice random-number generator: one 47-bit multiplicative linear
// congruential generator x -> M x mod 2^47 whose whole state is one seed,
// the same on every node. Every site draws from its own place in one global
// sequence, fixed by its global lexicographic index, so a fill gives the same
// numbers on any node grid, any node count and any subset.
//
//   RNG::initRNG / initDefaultRNG   per-layout multipliers (the layout calls
//                                   the latter: seed 11);
//   RNG::setrn / savern             set (a zero or unnormalised seed ends
//                                   the job) and take the seed;
//   random(d[, s]), gaussian(d[, s]) uniform numbers in [0, 1] and normal
//                                   deviates in every real word of d.
//
// Collective: random and gaussian (one global sum decides whether any node
// has a site in the subset, so the seed moves alike on every node even when
// a node has none); initRNG and initDefaultRNG (every node calls them with
// the layout). Local: setrn, savern, sranf, numbits, seedToFloat.

#include "fenn/named_types.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace Fenn {

// The seed as a float in [0, 1], in single precision step by step:
// d = l0 2^-12; d = (l1 + d) 2^-12; d = (l2 + d) 2^-12; d = (l3 + d) 2^-11.
inline float seedToFloat(const PSeed<RScalar<int>>& s) {
  const float twoM12 = 0.000244140625f;
  const float twoM11 = 0.00048828125f;
  float d = static_cast<float>(s.F[0].F) * twoM12;
  d = (static_cast<float>(s.F[1].F) + d) * twoM12;
  d = (static_cast<float>(s.F[2].F) + d) * twoM12;
  d = (static_cast<float>(s.F[3].F) + d) * twoM11;
  return d;
}
inline float seedToFloat(const Seed& s) { return seedToFloat(s.elem().elem()); }

// Names the result type (float) and the site function of seedToFloat, as
// the reduction tags do; it is never a node of an expression.
struct FnSeedToFloat {
  float operator()(const PSeed<RScalar<int>>& s) const { return seedToFloat(s); }
  float operator()(const SeedSite& s) const { return seedToFloat(s.elem()); }
};

namespace RNG {
extern Seed ran_seed;
extern Seed ran_mult;
extern Seed ran_mult_n;
extern LatticeSeed* lattice_ran_mult;

void initRNG();
void initDefaultRNG();
void setrn(const Seed& s);
void savern(Seed& s);
// seedToFloat(site) taken first; then running *= mult and site *= mult.
float sranf(Seed& running, Seed& site, const Seed& mult);
// The number of binary digits of a (below 2^30); 1 for a <= 1.
int numbits(int a);
} // namespace RNG

namespace Internal {
// Ends the job when no layout has built the per-site multipliers yet.
const SeedSite* latticeRanMult();
// ran_seed times ran_mult_n^words when any node has a site in the subset
// (decided by one global sum); unchanged otherwise.
void advanceSeed(int words, bool localSites);
} // namespace Internal

template <class T>
void random(OLattice<T>& d, const OrderedSubset& s) {
  static_assert(std::is_same_v<typename WordType<T>::Type_t, double>, "fills exist for double words");
  constexpr int K = sizeof(T) / sizeof(double);
  const SeedSite* m = Internal::latticeRanMult();
  const PSeed<RScalar<int>> S = RNG::ran_seed.elem().elem();
  const PSeed<RScalar<int>> N = RNG::ran_mult_n.elem().elem();
  const int first = s.start();
  const int last = s.end();
  for (int i = first; i <= last; ++i) {
    PSeed<RScalar<int>> site = S * m[i].elem();
    double w[K];
    for (int k = 0; k < K; ++k) {
      w[k] = static_cast<double>(seedToFloat(site));
      site = site * N;
    }
    std::memcpy(static_cast<void*>(&d.elem(i)), w, sizeof(T));
  }
  Internal::advanceSeed(K, last >= first);
}
template <class T>
void random(OLattice<T>& d) {
  random(d, all);
}

// Box-Muller on the real parts of two uniform fills, one complex word at a
// time; the imaginary parts of the uniform fills are drawn and not used.
template <class T>
void gaussian(OLattice<T>& d, const OrderedSubset& s) {
  static_assert(std::is_same_v<typename WordType<T>::Type_t, double>, "fills exist for double words");
  constexpr int K = sizeof(T) / sizeof(double);
  static_assert(K % 2 == 0, "Gaussian fills are of complex words");
  OLattice<T> r1;
  OLattice<T> r2;
  random(r1, s);
  random(r2, s);
  const int first = s.start();
  const int last = s.end();
  for (int i = first; i <= last; ++i) {
    double u1[K];
    double u2[K];
    double w[K];
    std::memcpy(u1, static_cast<const void*>(&r1.elem(i)), sizeof(T));
    std::memcpy(u2, static_cast<const void*>(&r2.elem(i)), sizeof(T));
    for (int c = 0; c < K; c += 2) {
      const double theta = u2[c] * 6.283185307;
      const double rho = std::sqrt(-2.0 * std::log(u1[c]));
      w[c] = rho * std::cos(theta);
      w[c + 1] = rho * std::sin(theta);
    }
    std::memcpy(static_cast<void*>(&d.elem(i)), w, sizeof(T));
  }
}
template <class T>
void gaussian(OLattice<T>& d) {
  gaussian(d, all);
}

#define FENN_RANDOM_EXTERN(Site)                                                                                       \
  extern template void random<Site>(OLattice<Site>&, const OrderedSubset&);                                            \
  extern template void gaussian<Site>(OLattice<Site>&, const OrderedSubset&);
FENN_RANDOM_EXTERN(ComplexSite)
FENN_RANDOM_EXTERN(ColorMatrixSite)
FENN_RANDOM_EXTERN(FermionSite)
FENN_RANDOM_EXTERN(StaggeredFermionSite)
FENN_RANDOM_EXTERN(PropagatorSite)
#undef FENN_RANDOM_EXTERN
extern template void random<RealSite>(OLattice<RealSite>&, const OrderedSubset&);

} // namespace Fenn
