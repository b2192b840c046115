// The improved staggered hopping term beside a STREAM triad from the same
// run. Local volumes 8^4 and 16^4 per rank (the time extent grows with the
// rank count), both checkerboards one after the other. The time of an
// iteration is the slowest rank's. Figures:
//   us/site  time of one whole application per site of a rank's sub-lattice;
//   GB/s     all ranks' sites times 3072 bytes per application: sixteen
//            links and sixteen neighbour vectors, the term's traffic;
//   triad    that rate over the triad's, measured by all ranks at once over
//            arrays of three times 32 MiB per rank.
// Run: bench_asqtad, or mpiexec -n 8 bench_asqtad

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/asq_dsl_s.h"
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

double triadRate = 0;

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

template <class F> double timed(F&& f) {
  Sorv_barrier();
  const auto t0 = std::chrono::steady_clock::now();
  f();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Sorv_max_double(&s);
  return s;
}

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
      for (std::size_t i = 0; i < n; ++i)
        pa[i] = pb[i] + s * pc[i];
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

void Asqtad(benchmark::State& state) {
  using namespace Tamrik;
  GaugeLinks thin(4), fat(4), triple(4);
  for (int mu = 0; mu < 4; ++mu) {
    fill(thin[mu], 10 + static_cast<std::uint64_t>(mu));
    fill(fat[mu], 20 + static_cast<std::uint64_t>(mu));
    fill(triple[mu], 30 + static_cast<std::uint64_t>(mu));
  }
  Handle<FermBCS> bc(new PeriodicFermBC<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>);
  Handle<AsqtadConnectStateBase> st(new AsqtadConnectState(bc, thin, fat, triple));
  const FennStaggeredDslash D(st);
  LatticeStaggeredFermion psi, chi;
  fill(psi, 1);
  fill(chi, 2);
  D.apply(chi, psi, PLUS, 0); // warm-up
  double seconds = 0;
  for (auto _ : state) {
    const double t = timed([&] {
      D.apply(chi, psi, PLUS, 0);
      D.apply(chi, psi, PLUS, 1);
      benchmark::ClobberMemory();
    });
    state.SetIterationTime(t);
    seconds += t;
  }
  const double perApply = seconds / static_cast<double>(state.iterations());
  const double local = Layout::sitesOnNode();
  const double rate = 3072.0 * local * Layout::numNodes() / perApply;
  state.counters["us/site"] = perApply / local * 1e6;
  state.counters["GB/s"] = rate * 1e-9;
  state.counters["triad"] = triadRate > 0 ? rate / triadRate : 0;
}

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
  for (int l : {8, 16}) {
    multi1d<int> L(4);
    for (int d = 0; d < 4; ++d)
      L[d] = d == 3 ? l * Layout::numNodes() : l;
    Layout::setLattSize(L);
    Layout::create();
    const long iters = std::max(10L, 1000000L / (static_cast<long>(l) * l * l * l));
    benchmark::RegisterBenchmark(("Asqtad/" + std::to_string(l) + "^4").c_str(), Asqtad)
        ->Iterations(iters)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    runAll();
  }
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
