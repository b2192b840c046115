// The clover term and the even-odd clover operator beside the hopping term
// and a STREAM triad from the same run.
//
// Local volumes 8^4 and 16^4 per rank (the time extent grows with the rank
// count), double precision, on a random gauge field. Every rank runs at
// once; the time of an iteration is the slowest rank's. Figures:
//   us/site  time of one application per site written on a rank;
//   GB/s     all ranks' written sites times the bytes a site moves:
//              clover apply (one checkerboard): 576 (packed blocks) + 384
//              (spinor in and out);
//              hopping term: 1536 (eight neighbour spinors' worth);
//              even-odd clover operator, per odd site: two hopping passes,
//              two clover passes and the accumulated spinor,
//              2 x 1536 + 2 x 960 + 192;
//   triad    that rate over the triad's (three arrays of 32 MiB per rank).
// Fixed iteration counts keep the ranks' collective calls in step; rank 0
// reports. Run: bench_clover, or mpiexec -n 8 bench_clover

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/clover_term_w.h"
#include "actions/ferm/linop/eoprec_clover_linop_w.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "util/gauge/reunit.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// GCC 12 at -O2 reports the counter of a copied Handle as used after free
// once the copies are inlined here; the counts are balanced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

using namespace Fenn;
using namespace BenchSupport;
using Tamrik::GaugeLinks;

namespace {

// A weak random field near the unit: the clover blocks stay positive.
Tamrik::WilsonFermState* newState() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu) {
    fillPerRank(u[mu], 10 + static_cast<std::uint64_t>(mu));
    u[mu] = Real(0.2) * u[mu] + Real(1.0);
    LatticeBoolean bad;
    int numbad = 0;
    Tamrik::reunit(u[mu], bad, numbad, Tamrik::REUNIT_PLAIN);
  }
  Tamrik::Handle<Tamrik::WilsonFermBC> bc(
      new Tamrik::PeriodicFermBC<LatticeFermion, GaugeLinks, GaugeLinks>);
  return new Tamrik::SimpleFermState<LatticeFermion, GaugeLinks, GaugeLinks>(bc, u);
}

Tamrik::CloverFermActParams params() {
  Tamrik::CloverFermActParams p;
  p.Mass = 0.1;
  p.clovCoeffR = 1.0;
  p.clovCoeffT = 1.0;
  return p;
}

enum Kind { cloverApply, hopping, eoClover };

void Run(benchmark::State& st, Kind kind) {
  const Tamrik::Handle<Tamrik::WilsonFermState> fs(newState());
  Tamrik::EvenOddPrecCloverLinOp M(fs, params());
  const Tamrik::FennCloverTerm& A = M.cloverTerm();
  Tamrik::FennWilsonDslash D(fs);
  LatticeFermion psi, chi;
  fillPerRank(psi, 1);
  fillPerRank(chi, 2);
  auto once = [&] {
    switch (kind) {
    case cloverApply:
      A.applyBlocks(chi, psi, 1);
      break;
    case hopping:
      D.apply(chi, psi, Tamrik::PLUS, 1);
      break;
    case eoClover:
      M(chi, psi, Tamrik::PLUS);
      break;

    }
  };
  once();
  double seconds = 0;
  for (auto _ : st) {
    const double t = timed([&] {
      once();
      benchmark::ClobberMemory();
    });
    st.SetIterationTime(t);
    seconds += t;
  }
  const double perApply = seconds / static_cast<double>(st.iterations());
  const double written = Layout::sitesOnNode() / 2.0;
  const double bytes = kind == cloverApply ? 960.0 : kind == hopping ? 1536.0
                                                                      : 2 * 1536.0 + 2 * 960.0 + 192.0;
  const double rate = bytes * written * Layout::numNodes() / perApply;
  st.counters["us/site"] = perApply / written * 1e6;
  st.counters["GB/s"] = rate * 1e-9;
  st.counters["triad"] = overTriad(rate);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runTimedTriad();
  for (int l : {8, 16}) {
    Layout::setLattSize(perRankLattice(l));
    Layout::create();
    const long iters = std::max(20L, 2000000L / (static_cast<long>(l) * l * l * l));
    const std::string v = "/" + std::to_string(l) + "^4";
    const struct {
      const char* name;
      Kind kind;
    } runs[] = {{"CloverApply", cloverApply}, {"HopOneCheckerboard", hopping},
                {"EvenOddClover", eoClover}};
    for (const auto& r : runs) {
      benchmark::RegisterBenchmark((std::string(r.name) + v).c_str(), Run, r.kind)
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
