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

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Fenn;
using namespace BenchSupport;

namespace {

template <class W> void Hop(benchmark::State& state, bool checkerboards) {
  multi1d<LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) {
    fillPerRank(u[mu], 10 + static_cast<std::uint64_t>(mu));
  }
  const Tamrik::HoppingLinks<W> links(u);
  typename Tamrik::HopFields<W>::Fermion psi, chi;
  fillPerRank(psi, 1);
  fillPerRank(chi, 2);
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
  state.counters["triad"] = overTriad(rate);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runTimedTriad();
  // One layout per local volume l^4: the time extent grows with the ranks.
  for (int l : {8, 16}) {
    Layout::setLattSize(perRankLattice(l));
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
