// Bandwidth of nearest-neighbour shifts beside a plain memory copy of the
// same bytes, in the same run: a Dirac fermion (192 bytes a site) and a
// colour matrix (144 bytes a site), every direction and both signs, on a
// local volume of 16^4 sites whatever the number of ranks (the global
// lattice grows with the node count).
//
// Bytes counted: the field read once and the result written once, for the
// shifts and the copy alike. Every rank runs the same fixed number of
// iterations, since a shift is collective; only the primary rank reports.
// Run: mpiexec -n 1 (or 8) bench_fenn_shift

#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/map.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

using namespace Fenn;
using namespace BenchSupport;

namespace {

constexpr int iterations = 100;

void useLattice() {
  if (Layout::lattSize().size() == Nd) {
    return;
  }
  // Factors of two of the node count go to t, z, y, x in turn.
  multi1d<int> L(Nd);
  L = 16;
  int n = Layout::numNodes();
  for (int d = Nd - 1; n > 1; d = (d + Nd - 1) % Nd) {
    if (n % 2 != 0) {
      L[d] *= n;
      break;
    }
    L[d] *= 2;
    n /= 2;
  }
  Layout::setLattSize(L);
  Layout::create();
}

template <class T>
void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 *
                          static_cast<std::int64_t>(sizeof(T)) * Layout::sitesOnNode());
}

// range(0): direction, range(1): sign.
template <class T>
void BM_Shift(benchmark::State& state) {
  useLattice();
  OLattice<T> f;
  fill(f, 12345);
  const int dir = static_cast<int>(state.range(0));
  const int sign = static_cast<int>(state.range(1));
  for (auto _ : state) {
    OLattice<T> g = shift(f, sign, dir);
    benchmark::DoNotOptimize(g.getF());
    benchmark::ClobberMemory();
  }
  state.counters["offnode"] = shift.getMap(sign, dir).hasOffNode() ? 1 : 0;
  setBytes<T>(state);
}

template <class T>
void BM_Copy(benchmark::State& state) {
  useLattice();
  OLattice<T> f;
  OLattice<T> g;
  fill(f, 12345);
  const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(Layout::sitesOnNode());
  for (auto _ : state) {
    std::memcpy(static_cast<void*>(g.getF()), static_cast<const void*>(f.getF()), bytes);
    benchmark::DoNotOptimize(g.getF());
    benchmark::ClobberMemory();
  }
  setBytes<T>(state);
}

void shiftArgs(benchmark::internal::Benchmark* b) {
  for (int d = 0; d < Nd; ++d) {
    for (int s : {+1, -1}) {
      b->Args({d, s});
    }
  }
  b->ArgNames({"dir", "sign"})->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_TEMPLATE(BM_Copy, FermionSite)->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Shift, FermionSite)->Apply(shiftArgs);
BENCHMARK_TEMPLATE(BM_Copy, ColorMatrixSite)->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Shift, ColorMatrixSite)->Apply(shiftArgs);

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runReportingOnRoot();
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
