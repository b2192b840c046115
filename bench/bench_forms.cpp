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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using namespace Fenn;

namespace {

double triadRate = 0;  // bytes per second

void useLattice(int l) {
  if (Layout::lattSize().size() == Nd && Layout::lattSize()[0] == l) {
    return;
  }
  multi1d<int> L(Nd);
  L = l;
  Layout::setLattSize(L);
  Layout::create();
}

template <class T>
void fill(OLattice<T>& f, std::uint64_t z) {
  double* w = reinterpret_cast<double*>(f.getF());
  const std::size_t n = sizeof(T) / sizeof(double) * static_cast<std::size_t>(Layout::sitesOnNode());
  for (std::size_t k = 0; k < n; ++k) {
    z = z * 6364136223846793005ull + 1442695040888963407ull;
    w[k] = static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5;
  }
}

template <class F> double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Memory-resident arrays: 32 MiB each.
void Triad(benchmark::State& state) {
  const std::size_t n = 4u << 20;
  std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
  const double s = 0.5;
  double bytes = 0, seconds = 0;
  for (auto _ : state) {
    const double t = timed([&] {
      double* __restrict__ pa = a.data();
      const double* __restrict__ pb = b.data();
      const double* __restrict__ pc = c.data();
      for (std::size_t i = 0; i < n; ++i) {
        pa[i] = pb[i] + s * pc[i];
      }
      benchmark::DoNotOptimize(pa);
      benchmark::ClobberMemory();
    });
    state.SetIterationTime(t);
    seconds += t;
    bytes += 3.0 * sizeof(double) * static_cast<double>(n);
  }
  triadRate = bytes / seconds;
  state.counters["GB/s"] = triadRate * 1e-9;
}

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
    const double t = timed([&] {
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
  state.counters["triad"] = triadRate > 0 ? rate / triadRate : 0;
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
