#include "fenn/random.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/profile.h"

#include <sorv.h>

#include <new>
#include <vector>
#include <ostream>

namespace Fenn {

namespace RNG {

Seed ran_seed(zero);
Seed ran_mult(zero);
Seed ran_mult_n(zero);
LatticeSeed* lattice_ran_mult = nullptr;

// The power is 64-bit so that a volume near 2^31 cannot overflow it.
int numbits(int a) {
  int count = 1;
  long long power = 2;
  while (a >= power) {
    power *= 2;
    ++count;
  }
  return count;
}

void initRNG() {
  const int savedLevel = getProfileLevel();
  setProfileLevel(0);

  // M = 84000335758957 from its four 12-bit pieces.
  Seed m(1222);
  m = (m << 12) | 1498;
  m = (m << 12) | 712;
  m = (m << 12) | 1645;
  ran_mult = m;

  const int V = Layout::vol();
  const int b = numbits(V);
  const multi1d<int>& L = Layout::lattSize();

  // r = M^e at every site, e = j + 1 with j the lexicographic index (x
  // fastest). The powers M^(2^k) are the same at every site, so each site
  // multiplies together those of the bits of its own e; the products are
  // exact modulo 2^47, so the order does not matter.
  std::vector<PSeed<RScalar<int>>> powers(static_cast<std::size_t>(b));
  powers[0] = ran_mult.elem().elem();
  for (int k = 1; k < b; ++k) {
    powers[k] = powers[k - 1] * powers[k - 1];
  }
  PSeed<RScalar<int>> one;
  one = PScalar<RScalar<int>>(RScalar<int>(1));
  LatticeSeed r;
  const int me = Layout::nodeNumber();
  const int n = Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    int x[Nd];
    Layout::siteCoordsOf(me, i, x);
    long long e = 0;
    for (int d = Nd - 1; d >= 0; --d) {
      e = e * L[d] + x[d];
    }
    e += 1;
    PSeed<RScalar<int>> acc = one;
    for (int k = 0; k < b && e != 0; ++k, e >>= 1) {
      if ((e & 1) != 0) {
        acc = acc * powers[k];
      }
    }
    r.elem(i).elem() = acc;
  }

  // The step between successive words of one site: M^(V+1).
  Seed q;
  q = ran_mult;
  ran_mult_n = ran_mult;
  int v = V;
  Seed u;
  for (int k = 0; k < b; ++k) {
    u = ran_mult_n * q;
    if ((v & 1) != 0) {
      ran_mult_n = u;
    }
    v >>= 1;
    u = q * q;
    q = u;
  }

  delete lattice_ran_mult;
  lattice_ran_mult = new (std::nothrow) LatticeSeed;
  if (lattice_ran_mult == nullptr) {
    Fenn_error_exit("Unable to allocate ran_mult\n");
  }
  *lattice_ran_mult = r;

  FennIO::cout << "Finished init of RNG" << std::endl;
  setProfileLevel(savedLevel);
}

void initDefaultRNG() {
  initRNG();
  setrn(Seed(11));
}

// A zero seed stays zero under every product (uniform 0, Gaussian
// infinite), and a limb out of range breaks the 32-bit limb arithmetic.
void setrn(const Seed& s) {
  const PSeed<RScalar<int>>& l = s.elem().elem();
  bool allZero = true;
  for (int k = 0; k < 4; ++k) {
    const int top = k < 3 ? 4095 : 2047;
    const int limb = l.F[k].F;
    if (limb < 0 || limb > top) {
      Fenn_error_exit("RNG::setrn: seed limb %d is %d, outside 0..%d", k, limb, top);
    }
    allZero = allZero && limb == 0;
  }
  if (allZero) {
    Fenn_error_exit("RNG::setrn: the seed is zero; it would give only zero uniform and non-finite Gaussian numbers");
  }
  ran_seed = s;
}

void savern(Seed& s) { s = ran_seed; }

float sranf(Seed& running, Seed& site, const Seed& mult) {
  const float d = seedToFloat(site);
  running.elem().elem() = running.elem().elem() * mult.elem().elem();
  site.elem().elem() = site.elem().elem() * mult.elem().elem();
  return d;
}

} // namespace RNG

namespace Internal {

const SeedSite* latticeRanMult() {
  if (RNG::lattice_ran_mult == nullptr) {
    Fenn_error_exit("RNG: a random fill needs the layout to be created first");
  }
  return RNG::lattice_ran_mult->getF();
}

void advanceSeed(int words, bool localSites) {
  int any = localSites ? 1 : 0;
  const Sorv_status_t rc = Sorv_sum_int(&any);
  if (rc != 0) {
    Fenn_error_exit("RNG: global sum of the subset's site counts failed: %s", Sorv_error_string(rc));
  }
  if (any == 0) {
    return;
  }
  PSeed<RScalar<int>> s = RNG::ran_seed.elem().elem();
  const PSeed<RScalar<int>> n = RNG::ran_mult_n.elem().elem();
  for (int k = 0; k < words; ++k) {
    s = s * n;
  }
  RNG::ran_seed.elem().elem() = s;
}

} // namespace Internal

#define FENN_RANDOM_INSTANCE(Site)                                                                                     \
  template void random<Site>(OLattice<Site>&, const OrderedSubset&);                                                   \
  template void gaussian<Site>(OLattice<Site>&, const OrderedSubset&);
FENN_RANDOM_INSTANCE(ComplexSite)
FENN_RANDOM_INSTANCE(ColorMatrixSite)
FENN_RANDOM_INSTANCE(FermionSite)
FENN_RANDOM_INSTANCE(StaggeredFermionSite)
FENN_RANDOM_INSTANCE(PropagatorSite)
#undef FENN_RANDOM_INSTANCE
template void random<RealSite>(OLattice<RealSite>&, const OrderedSubset&);

} // namespace Fenn
