// The Wilson hopping term beside a STREAM triad from the same run.
//
// Local volumes 8^4 and 16^4 per rank (the time extent grows with the rank
// count, so every rank holds the same sub-lattice), double and float site
// types, the whole lattice in one pass (hopAll) and as its two checkerboards
// one after the other. Every rank runs at once; the time of an iteration is
// the slowest rank's. Figures:
//   us/site  time of one application per site of a rank's sub-lattice;
//   GB/s     all ranks' sites times 1536 bytes (double; 768 float) per
//            application: eight neighbour spinors' worth, the figure the
//            hopping term's traffic is quoted in;
//   triad    that rate over the triad's, measured by all ranks at once over
//            arrays of three times 32 MiB per rank.
// Fixed iteration counts keep the ranks' collective calls in step; rank 0
// reports. Run: bench_hopping, mpiexec -n 8 bench_hopping, mpiexec -n 15 ...

#include "actions/ferm/linop/hopping_kernel.h"
#include "fenn/init.h"
#include "fenn/lattice.h"

#include <benchmark/benchmark.h>
#include <sorv.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace Fenn;

namespace {

double triadRate = 0; // bytes per second, all ranks together

template <class Site> void fill(OLattice<Site>& f, std::uint64_t seed) {
  using W = typename WordType<Site>::Type_t;
  W* w = reinterpret_cast<W*>(f.getF());
  const std::size_t n = sizeof(Site) / sizeof(W) * static_cast<std::size_t>(Layout::sitesOnNode());
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(Layout::nodeNumber());
  for (std::size_t k = 0; k < n; ++k) {
    z = z * 6364136223846793005ull + 1442695040888963407ull;
    w[k] = static_cast<W>(static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5);
  }
}

// The slowest rank's seconds for f(), all ranks started together.
template <class F> double timed(F&& f) {
  Sorv_barrier();
  const auto t0 = std::chrono::steady_clock::now();
  f();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Sorv_max_double(&s);
  return s;
}

void Triad(benchmark::State& state) {
  const std::size_t n = 4u << 20; // 32 MiB of doubles per array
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
    bytes += 3.0 * sizeof(double) * static_cast<double>(n) * Layout::numNodes();
  }
  triadRate = bytes / seconds;
  state.counters["GB/s"] = triadRate * 1e-9;
}

template <class W> void Hop(benchmark::State& state, bool checkerboards) {
  multi1d<LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) {
    fill(u[mu], 10 + static_cast<std::uint64_t>(mu));
  }
  const Tamrik::HoppingLinks<W> links(u);
  typename Tamrik::HopFields<W>::Fermion psi, chi;
  fill(psi, 1);
  fill(chi, 2);
  links.apply(chi, psi, +1, Tamrik::hopAll); // warm-up
  double seconds = 0;
  for (auto _ : state) {
    const double t = timed([&] {
      if (checkerboards) {
        links.apply(chi, psi, +1, Tamrik::hopEven);
        links.apply(chi, psi, +1, Tamrik::hopOdd);
      } else {
        links.apply(chi, psi, +1, Tamrik::hopAll);
      }
      benchmark::ClobberMemory();
    });
    state.SetIterationTime(t);
    seconds += t;
  }
  const double perApply = seconds / static_cast<double>(state.iterations());
  const double local = Layout::sitesOnNode();
  const double bytesPerSite = sizeof(W) == 8 ? 1536.0 : 768.0;
  const double rate = bytesPerSite * local * Layout::numNodes() / perApply;
  state.counters["us/site"] = perApply / local * 1e6;
  state.counters["GB/s"] = rate * 1e-9;
  state.counters["triad"] = triadRate > 0 ? rate / triadRate : 0;
}

// Every rank runs the same benchmarks; only rank 0's report is kept.
void runAll() {
  std::ofstream discard("/dev/null");
  benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
  if (Layout::nodeNumber() != 0) {
    console.SetOutputStream(&discard);
    console.SetErrorStream(&discard);
  }
  benchmark::RunSpecifiedBenchmarks(&console);
  benchmark::ClearRegisteredBenchmarks();
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("Triad/3x32MiB", Triad)
      ->Iterations(20)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  runAll();
  // One layout per local volume l^4: the time extent grows with the ranks.
  for (int l : {8, 16}) {
    multi1d<int> L(4);
    for (int d = 0; d < 4; ++d) {
      L[d] = d == 3 ? l * Layout::numNodes() : l;
    }
    Layout::setLattSize(L);
    Layout::create();
    const long iters = std::max(20L, 4000000L / (static_cast<long>(l) * l * l * l));
    const std::string v = "/" + std::to_string(l) + "^4";
    for (bool cb : {false, true}) {
      const std::string form = cb ? "/checkerboards" : "/all";
      benchmark::RegisterBenchmark(("HopDouble" + v + form).c_str(), Hop<double>, cb)
          ->Iterations(iters)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("HopFloat" + v + form).c_str(), Hop<float>, cb)
          ->Iterations(iters)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
    runAll();
  }
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
