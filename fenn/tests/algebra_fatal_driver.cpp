// One fatal action of the algebra layer per case name (argv[1]); every case
// must end the job before the final line.

#include "fenn/components.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"
#include "fenn/random.h"

#include <cstdio>
#include <cstring>

using namespace Fenn;

namespace {

// x + z + t: the sources of one node lie on three other nodes when z and t
// are both split.
class Diagonal : public MapFunc {
public:
  multi1d<int> operator()(const multi1d<int>& c, int sign) const override {
    multi1d<int> r = c;
    for (int d : {2, 3}) {
      const int L = Layout::lattSize()[d];
      r[d] = (c[d] + sign + L) % L;
    }
    return r;
  }
};

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  multi1d<int> L(4);
  L = 4;
  Layout::setLattSize(L);
  Layout::create();
  const char* what = argc > 1 ? argv[1] : "";
  LatticeFermion f(zero);
  LatticeColorMatrix u(zero);
  LatticeComplex z(zero);
  LatticeStaggeredFermion s(zero);
  if (std::strcmp(what, "gamma-16") == 0) {
    f = Gamma(16) * f;
  } else if (std::strcmp(what, "gamma-negative") == 0) {
    f = Gamma(-1) * f;
  } else if (std::strcmp(what, "peek-spin") == 0) {
    LatticeColorVector c = peekSpin(f, 4);
  } else if (std::strcmp(what, "peek-staggered") == 0) {
    LatticeColorVector c = peekSpin(s, 1);
  } else if (std::strcmp(what, "poke-color") == 0) {
    pokeColor(u, z, 3, 0);
  } else if (std::strcmp(what, "poke-spin-column") == 0) {
    LatticePropagator p(zero);
    pokeSpin(p, u, 0, -1);
  } else if (std::strcmp(what, "seed-zero") == 0) {
    RNG::setrn(Seed(0));
  } else if (std::strcmp(what, "seed-limb") == 0) {
    Seed bad(zero);
    bad.elem().elem().F[0] = 5000;
    RNG::setrn(bad);
  } else if (std::strcmp(what, "coordinate-4") == 0) {
    Layout::latticeCoordinate(4);
  } else if (std::strcmp(what, "coordinate-negative") == 0) {
    Layout::latticeCoordinate(-1);
  } else if (std::strcmp(what, "shift-direction") == 0) {
    f = shift(f, +1, 4);
  } else if (std::strcmp(what, "shift-sign") == 0) {
    f = shift(f, 0, 1);
  } else if (std::strcmp(what, "map-two-nodes") == 0) {
    Map m;
    m.make(Diagonal());
  }
  std::printf("not stopped\n");
  Fenn_finalize();
  return 0;
}
