// Field forms of a colour matrix times a colour vector or a Dirac fermion
// (x = U*y, x = adj(U)*y, and the same over a shifted y) beside a STREAM
// triad over three arrays in the same run, on one rank, local volumes 8^4
// and 16^4.
//
// Bytes counted: U and y read once and x written once (240 bytes a site for
// colour vectors, 528 for fermions); the triad counts its three arrays. The
// shifted forms count the same bytes as the unshifted ones, so their rate
// shows what the shift costs; the copied rows shift into a field first.
// "triad" is the form's rate over the triad's.
// Run: bench_forms

#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/map.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Fenn;
using namespace BenchSupport;

namespace {

void useLattice(int l) {
  if (Layout::lattSize().size() == Nd && Layout::lattSize()[0] == l) {
    return;
  }
  multi1d<int> L(Nd);
  L = l;
  Layout::setLattSize(L);
  Layout::create();
}

void Triad(benchmark::State& state) { triadRun(state, false); }

// The copied rows shift into a field of its own first, then multiply: what a
// shift costs when it is not read in place.
enum Form { mul, adjmul, mulShift, adjmulShift, mulCopied, adjmulCopied };

template <class V> void FormBench(benchmark::State& state, int l, Form form) {
  useLattice(l);
  LatticeColorMatrix u;
  OLattice<V> y;
  OLattice<V> x;
  fill(u, 1);
  fill(y, 2);
  auto apply = [&] {
    switch (form) {
    case mul: x = u * y; break;
    case adjmul: x = adj(u) * y; break;
    case mulShift: x = u * shift(y, +1, 3); break;
    case adjmulShift: x = adj(u) * shift(y, -1, 3); break;
    case mulCopied: x = u * shift.getMap(+1, 3)(y); break;
    case adjmulCopied: x = adj(u) * shift.getMap(-1, 3)(y); break;
    }
  };
  apply();  // warm-up
  double seconds = 0;
  for (auto _ : state) {
    const double t = localSeconds([&] {
      apply();
      benchmark::DoNotOptimize(x.getF());
      benchmark::ClobberMemory();
    });
    state.SetIterationTime(t);
    seconds += t;
  }
  const double bytes = static_cast<double>(sizeof(ColorMatrixSite) + 2 * sizeof(V)) * Layout::sitesOnNode();
  const double rate = bytes * static_cast<double>(state.iterations()) / seconds;
  state.counters["GB/s"] = rate * 1e-9;
  state.counters["triad"] = overTriad(rate);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("Triad/3x32MiB", Triad)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
  const char* names[] = {"U*y", "adj(U)*y", "U*shift(y,+1,3)", "adj(U)*shift(y,-1,3)", "U*copied(y,+1,3)",
                         "adj(U)*copied(y,-1,3)"};
  for (int l : {8, 16}) {
    for (int f = mul; f <= adjmulCopied; ++f) {
      const std::string suffix = std::string(names[f]) + "/" + std::to_string(l) + "^4";
      benchmark::RegisterBenchmark(("ColorVector " + suffix).c_str(),
                                   [l, f](benchmark::State& s) { FormBench<ColorVectorSite>(s, l, Form(f)); })
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("Fermion " + suffix).c_str(),
                                   [l, f](benchmark::State& s) { FormBench<FermionSite>(s, l, Form(f)); })
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
