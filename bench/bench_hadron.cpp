// The sixteen-gamma meson correlator on an 8^3 x 16 lattice projected onto
// the 27 momenta of mom2_max 3 (no averaging), beside a STREAM triad over
// propagator-sized arrays from the same run:
//   Triad            a = b + s c over three arrays of 2304 bytes a site
//   MesonTraces      the sixteen site traces: two propagators read, sixteen
//                    complex fields written
//   MesonProjection  those sixteen fields onto 27 momenta and 16 slices: one
//                    site pass (fields and phases read), one global sum
//   Mesons           both, as the kernel runs them
//   MesonsBySteps    the same correlators one gamma and one momentum at a
//                    time through the expression engine (the reference)
//   Baryons, Currents  the other two-point kernels of the spectrum, for scale
// GB/s counts the bytes each must move (every field read or written once);
// GFlop/s the floating-point operations of the site arithmetic. The lattice
// is the global 8^3 x 16 whatever the node count; only rank 0 reports.
// Run: bench_hadron, or mpiexec -n 4 bench_hadron.

#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/curcor2_w.h"
#include "meas/hadron/meson_kernel.h"
#include "meas/hadron/mesons2_w.h"
#include "util/ft/sftmom.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/lattice.h"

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
  LatticePropagator q1, q2;
  multi1d<LatticeColorMatrix> u;
  Tamrik::SftMom phases{3, false, 3};
  multi1d<LatticeComplex> c{16};
  Fields() : u(4) {
    fill(q1, 1);
    fill(q2, 2);
    for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
    for (int n = 0; n < 16; ++n) fill(c[n], 10 + n);
  }
};
// Made after the layout, freed before the core shuts down.
std::unique_ptr<Fields> the_fields;
Fields& fields() { return *the_fields; }

// Per site: 4 permutations x 16 spin pairs x 9 complex multiply-adds, then
// 16 x 16 phased terms.
constexpr double trace_flops = 4 * 16 * 9 * 8 + 16 * 16 * 8;
constexpr double trace_bytes = 2 * prop_bytes + 16 * 16;
// Per site: 16 fields x 27 momenta complex multiply-adds; fields and phases read.
constexpr double proj_flops = 16 * 27 * 8;
constexpr double proj_bytes = 16 * 16 + 27 * 16;

void Triad(benchmark::State& state) {
  triadLoop(state, static_cast<std::size_t>(sites()) * 288);
  rates(state, 3 * prop_bytes, 2 * 288);
}

void MesonTraces(benchmark::State& state) {
  Fields& f = fields();
  double* out[16];
  for (int n = 0; n < 16; ++n) out[n] = reinterpret_cast<double*>(f.c[n].getF());
  for (auto _ : state) {
    Tamrik::MesonKernel::traces(out, reinterpret_cast<const double*>(f.q1.getF()),
                                reinterpret_cast<const double*>(f.q2.getF()), Tamrik::MesonKernel::table(),
                                Layout::sitesOnNode());
    benchmark::ClobberMemory();
  }
  rates(state, trace_bytes, trace_flops);
}

void MesonProjection(benchmark::State& state) {
  Fields& f = fields();
  for (auto _ : state) {
    auto h = f.phases.sft(f.c);
    benchmark::DoNotOptimize(h.data());
  }
  rates(state, proj_bytes, proj_flops);
}

void Mesons(benchmark::State& state) {
  Fields& f = fields();
  for (auto _ : state) {
    auto h = Tamrik::mesonCorrelators(f.q1, f.q2, f.phases);
    benchmark::DoNotOptimize(h.data());
  }
  rates(state, trace_bytes + proj_bytes, trace_flops + proj_flops);
}

void MesonsBySteps(benchmark::State& state) {
  Fields& f = fields();
  const LatticePropagator a = Gamma(15) * f.q2 * Gamma(15);
  for (auto _ : state) {
    for (int n = 0; n < 16; ++n) {
      const LatticeComplex c = localInnerProduct(a, Gamma(n) * f.q1 * Gamma(n));
      for (int k = 0; k < f.phases.numMomenta(); ++k) {
        auto s = sumMulti(f.phases.phaseField(k) * c, f.phases.sliceSet());
        benchmark::DoNotOptimize(s.data());
      }
    }
  }
  rates(state, trace_bytes + proj_bytes, trace_flops + proj_flops);
}

void Baryons(benchmark::State& state) {
  Fields& f = fields();
  for (auto _ : state) {
    multi3d<Complex> b;
    Tamrik::barhqlq(f.q1, f.q2, f.phases, b);
    benchmark::DoNotOptimize(b.data());
  }
  rates(state, 2 * prop_bytes, 0);
}

void Currents(benchmark::State& state) {
  Fields& f = fields();
  for (auto _ : state) {
    auto r = Tamrik::currentCorrelators(f.u, f.q1, f.q2, f.phases, 0, 3);
    benchmark::DoNotOptimize(r.vector.data());
  }
  rates(state, 2 * prop_bytes, 0);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  createLattice(8, 16);
  the_fields = std::make_unique<Fields>();
  // Fixed iteration counts: every rank makes the same collective calls.
  const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
      {"Triad", Triad},         {"MesonTraces", MesonTraces}, {"MesonProjection", MesonProjection},
      {"Mesons", Mesons},       {"MesonsBySteps", MesonsBySteps}, {"Baryons", Baryons},
      {"Currents", Currents}};
  const int iters[] = {200, 100, 100, 100, 5, 2, 10};
  for (int b = 0; b < 7; ++b) {
    registerFixed(benches[b].first, benches[b].second, iters[b]);
  }
  runReportingOnRoot();
  benchmark::Shutdown();
  the_fields.reset();
  Fenn_finalize();
  return 0;
}
