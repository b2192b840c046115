// The block kernels on an 8^3 x 16 lattice beside a STREAM triad over
// propagator-sized arrays from the same run:
//   Triad           a = b + s c over three arrays of 2304 bytes a site
//   QQQ/p2=0, p2=1  the three-quark block (6912 components) projected onto
//                   1 and 7 momenta: one site pass, one global sum
//   Barcomp         the all-spin baryon correlator (4096 components)
//   BuildingBlocks  one backward propagator, max_links 2 (65 paths, 16
//                   gammas each), zero momentum, files in /tmp
// GB/s counts the propagators each must read once; GFlop/s the site
// arithmetic of the contractions. Only rank 0 reports.
// Run: bench_blocks, or mpiexec -n 4 bench_blocks.

#include "meas/hadron/BuildingBlocks_w.h"
#include "meas/hadron/barcomp_w.h"
#include "meas/hadron/qqq_w.h"
#include "util/ft/sftmom.h"

#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Fenn;
using namespace BenchSupport;

namespace {

constexpr double prop_bytes = 2304;

struct Fields {
  LatticePropagator q1, q2, q3;
  multi1d<LatticeColorMatrix> u{4};
  Tamrik::SftMom p0{0, false, 3};
  Tamrik::SftMom p1{1, false, 3};
  Fields() {
    fill(q1, 1);
    fill(q2, 2);
    fill(q3, 3);
    for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  }
};
std::unique_ptr<Fields> the_fields;

void Triad(benchmark::State& state) {
  triadLoop(state, static_cast<std::size_t>(sites()) * 288);
  rates(state, 3 * prop_bytes, 2 * 288);
}

// Per site and (sigma, a3, b3): 48 cross products (6 complex products) and
// 144 x 12 complex products; then 6912 K projection multiply-adds.
double qqqFlops(int K) { return 48.0 * (48 * 6 + 144 * 12) * 6 + 6912.0 * K * 8; }

void QQQ(benchmark::State& state, const Tamrik::SftMom& phases) {
  Fields& f = *the_fields;
  multi2d<Tamrik::ThreeQuarks> qqq(phases.numMomenta(), phases.numSlices());
  for (auto _ : state) {
    Tamrik::compute_qqq(qqq, f.q1, f.q2, f.q3, phases, 0, 1);
    benchmark::ClobberMemory();
  }
  rates(state, 4 * prop_bytes, qqqFlops(phases.numMomenta()));
}
void QQQ_p0(benchmark::State& s) { QQQ(s, the_fields->p0); }
void QQQ_p1(benchmark::State& s) { QQQ(s, the_fields->p1); }

// 256 colour pairings of 36 products, 4096 sums of 9 products.
void Barcomp(benchmark::State& state) {
  Fields& f = *the_fields;
  multiNd<Complex> b;
  for (auto _ : state) {
    Tamrik::barcomp(b, f.q1, f.q2, f.q3, f.p0, 0, 1);
    benchmark::ClobberMemory();
  }
  rates(state, 3 * prop_bytes, (256.0 * 36 + 4096 * 9) * 6 + 4096 * 2);
}

void BuildingBlocks(benchmark::State& state) {
  Fields& f = *the_fields;
  multi1d<LatticePropagator> B(1);
  B[0] = f.q2;
  multi1d<int> g(1), fl(1), sink(3);
  g[0] = 8;
  fl[0] = 0;
  sink = 0;
  multi2d<std::string> names(1, 1);
  names(0, 0) = "/tmp/bench_blocks_bb_" + std::to_string(Layout::numNodes());
  for (auto _ : state) {
    Tamrik::BuildingBlocks(B, f.q1, f.u, g, fl, 2, Tamrik::AllLinkPatterns, f.p0, f.p0, names, 0, 15, 0, 15, "NUCL",
                           sink, 3, false, false);
  }
  // 65 paths: each a shifted propagator and 16 traces of 144 complex products.
  rates(state, 65 * 3 * prop_bytes, 65 * 16 * 144 * 8.0);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  createLattice(8, 16);
  the_fields = std::make_unique<Fields>();
  // Fixed iteration counts: every rank makes the same collective calls.
  const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
      {"Triad", Triad}, {"QQQ/p2=0", QQQ_p0}, {"QQQ/p2=1", QQQ_p1}, {"Barcomp", Barcomp},
      {"BuildingBlocks/max_links=2", BuildingBlocks}};
  const int iters[] = {200, 3, 3, 3, 2};
  for (int b = 0; b < 5; ++b) {
    registerFixed(benches[b].first, benches[b].second, iters[b]);
  }
  runReportingOnRoot();
  benchmark::Shutdown();
  the_fields.reset();
  Fenn_finalize();
  return 0;
}
