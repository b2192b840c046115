// The optimized domain-wall solver (single precision) beside a STREAM triad
// from the same run.
//
// Local volumes 8^4 and 16^4 per rank (the time extent grows with the rank
// count), Ls = 8 and 16. Every rank runs at once; an iteration's time is the
// slowest rank's. Figures:
//   Dirac    one application of D on both checkerboards (two even-odd
//            hopping passes with their diagonal parts);
//   GB/s     bytes per 4D site Ls x (8 neighbour spinors read + 1 written)
//            x 96 + 8 links x 72, single precision, over the time;
//   triad    that rate over the triad's (three times 32 MiB per rank);
//   GFlop/s  1320 flops per 5D site, all ranks;
//   CGiter   one conjugate-gradient iteration (a solve of 30 iterations less
//            one of none, over 30).
// Run: bench_kevo, mpiexec -n 8 bench_kevo, mpiexec -n 15 bench_kevo

#include "fenn/init.h"
#include "fenn/lattice.h"
#include "kevo_bluelightf_dwf.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace BenchSupport;

namespace {

int gLattice[5];

double hash(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0 - 0.5;
}
std::uint64_t key(const int* x, int n) {
  std::uint64_t k = 0;
  for (int i = 0; i < n; ++i) {
    k = k * 1021 + static_cast<std::uint64_t>(x[i]);
  }
  return k;
}
double linkReader(const void*, void*, const int* x, int mu, int r, int c, int part) {
  return (r == c && part == 0 ? 1.0 : 0.0) + 0.3 * hash(((key(x, 4) * 4 + mu) * 9 + 3 * r + c) * 2 + part);
}
double fermionReader(const void*, void*, const int* x, int c, int s, int part) {
  return hash(((key(x, 5) * 3 + c) * 4 + s) * 2 + part + 77);
}

const double kM = -6.4, kMf = 0.1;

double fiveDSites() {
  return static_cast<double>(gLattice[0]) * gLattice[1] * gLattice[2] * gLattice[3] * gLattice[4];
}

void Dirac(benchmark::State& state) {
  auto* u = Kevo_bluelightf_DWF_load_gauge(nullptr, nullptr, nullptr, linkReader);
  auto* x = Kevo_bluelightf_DWF_load_fermion(nullptr, nullptr, fermionReader);
  auto* y = Kevo_bluelightf_DWF_allocate_fermion();
  Kevo_bluelightf_DWF_Dirac_Operator(y, u, x, kM, kMf); // warm-up
  double seconds = 0;
  for (auto _ : state) {
    const double t = timed([&] { Kevo_bluelightf_DWF_Dirac_Operator(y, u, x, kM, kMf); });
    state.SetIterationTime(t);
    seconds += t;
  }
  const double per = seconds / static_cast<double>(state.iterations());
  const double ls = gLattice[4];
  const double sites4 = fiveDSites() / ls;
  const double bytes = (ls * 9 * 96 + 8 * 72) * sites4;
  state.counters["GB/s"] = bytes / per * 1e-9;
  state.counters["triad"] = overTriad(bytes / per);
  state.counters["GFlop/s"] = 1320 * fiveDSites() / per * 1e-9;
  Kevo_bluelightf_DWF_delete_fermion(y);
  Kevo_bluelightf_DWF_delete_fermion(x);
  Kevo_bluelightf_DWF_delete_gauge(u);
}

void CgIteration(benchmark::State& state) {
  auto* u = Kevo_bluelightf_DWF_load_gauge(nullptr, nullptr, nullptr, linkReader);
  auto* b = Kevo_bluelightf_DWF_load_fermion(nullptr, nullptr, fermionReader);
  auto* x = Kevo_bluelightf_DWF_allocate_fermion();
  auto* x0 = Kevo_bluelightf_DWF_allocate_fermion();
  double eps = 0;
  int iter = 0;
  const int n = 30;
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = timed([&] { Kevo_bluelightf_DWF_cg_solver(x, &eps, &iter, u, x0, b, 0, 0, kM, kMf, 0); });
    const double t1 = timed([&] { Kevo_bluelightf_DWF_cg_solver(x, &eps, &iter, u, x0, b, n, n, kM, kMf, 0); });
    const double t = (t1 - t0) / n;
    state.SetIterationTime(t);
    seconds += t;
  }
  state.counters["ms/iter"] = seconds / static_cast<double>(state.iterations()) * 1e3;
  Kevo_bluelightf_DWF_delete_fermion(x0);
  Kevo_bluelightf_DWF_delete_fermion(x);
  Kevo_bluelightf_DWF_delete_fermion(b);
  Kevo_bluelightf_DWF_delete_gauge(u);
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runTimedTriad();
  for (int l : {8, 16}) {
    Fenn::Layout::setLattSize(perRankLattice(l));
    Fenn::Layout::create();
    for (int ls : {8, 16}) {
      for (int d = 0; d < 4; ++d) {
        gLattice[d] = d == 3 ? l * Fenn::Layout::numNodes() : l;
      }
      gLattice[4] = ls;
      if (Kevo_bluelightf_DWF_init(gLattice, nullptr, nullptr) != 0) {
        continue;
      }
      const std::string v = "/" + std::to_string(l) + "^4/Ls" + std::to_string(ls);
      const long iters = l == 8 ? 200 : 20;
      benchmark::RegisterBenchmark(("Dirac" + v).c_str(), Dirac)->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("CgIteration" + v).c_str(), CgIteration)->Iterations(l == 8 ? 5 : 2)->UseManualTime()->Unit(benchmark::kMillisecond);
      runAll();
      Kevo_bluelightf_DWF_fini();
    }
  }
  Fenn::Fenn_finalize();
  return 0;
}
