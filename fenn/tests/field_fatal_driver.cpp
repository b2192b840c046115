// Performs one fatal action of the field layer, named by the first argument,
// so that the registrations can check the job's exit status and message.

#include "fenn/init.h"
#include "fenn/lattice.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Fenn;

namespace {

void layout() {
  multi1d<int> L(4);
  L[0] = 4;
  L[1] = 4;
  L[2] = 4;
  L[3] = 8;
  Layout::setLattSize(L);
  Layout::create();
}

// A divisor of 1 everywhere but at the last site of the last node.
LatticeInteger divisorZeroOnLastNode() {
  LatticeInteger d = 1;
  if (Layout::nodeNumber() == Layout::numNodes() - 1) {
    d.elem(Layout::sitesOnNode() - 1) = IntegerSite(RScalar<int>(0));
  }
  return d;
}

// Caps this process's address space a little above what it uses now, so
// that the next large allocation fails.
void capAddressSpace(std::size_t headroom) {
  unsigned long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr || std::fscanf(f, "%lu", &pages) != 1) {
    std::exit(3);
  }
  std::fclose(f);
  const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  rlimit r{};
  getrlimit(RLIMIT_AS, &r);
  r.rlim_cur = now + headroom;
  setrlimit(RLIMIT_AS, &r);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const char* what = argv[1];
  Fenn_initialize(&argc, &argv);
  layout();
  LatticeInteger n = 7;
  if (std::strcmp(what, "division") == 0) {
    const LatticeInteger d = divisorZeroOnLastNode();
    LatticeInteger q = n / d;
  } else if (std::strcmp(what, "remainder") == 0) {
    const LatticeInteger d = divisorZeroOnLastNode();
    LatticeInteger q = n % d;
  } else if (std::strcmp(what, "scalar-division") == 0) {
    Integer a = 3, b = 0;
    [[maybe_unused]] Integer q = a / b;
  } else if (std::strcmp(what, "shift") == 0) {
    n >>= LatticeInteger(32);
  } else if (std::strcmp(what, "allocation") == 0) {
    // 200 propagator fields of 512 sites need 236 MB; 64 MB are left.
    capAddressSpace(std::size_t{64} << 20);
    multi1d<LatticePropagator> many(200);
  } else if (std::strcmp(what, "unmade-set") == 0) {
    UnorderedSet never;
    LatticeReal x = 1.0;
    [[maybe_unused]] multi1d<Real> r = sumMulti(x, never);
  } else if (std::strcmp(what, "array-sizes") == 0) {
    multi1d<LatticeFermion> v(3), w(2);
    for (int k = 0; k < 3; ++k) {
      v[k] = zero;
    }
    for (int k = 0; k < 2; ++k) {
      w[k] = zero;
    }
    [[maybe_unused]] Real r = innerProductReal(v, w, all);
  } else {
    return 2;
  }
  Fenn_finalize();
  return 0;
}
