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

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Fenn;
using namespace BenchSupport;

namespace {

void Asqtad(benchmark::State& state) {
  using namespace Tamrik;
  GaugeLinks thin(4), fat(4), triple(4);
  for (int mu = 0; mu < 4; ++mu) {
    fillPerRank(thin[mu], 10 + static_cast<std::uint64_t>(mu));
    fillPerRank(fat[mu], 20 + static_cast<std::uint64_t>(mu));
    fillPerRank(triple[mu], 30 + static_cast<std::uint64_t>(mu));
  }
  Handle<FermBCS> bc(new PeriodicFermBC<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>);
  Handle<AsqtadConnectStateBase> st(new AsqtadConnectState(bc, thin, fat, triple));
  const FennStaggeredDslash D(st);
  LatticeStaggeredFermion psi, chi;
  fillPerRank(psi, 1);
  fillPerRank(chi, 2);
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
  state.counters["triad"] = overTriad(rate);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runTimedTriad();
  for (int l : {8, 16}) {
    Layout::setLattSize(perRankLattice(l));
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
