// Helpers the benchmarks share: deterministic fills, a STREAM triad, timing
// of one call on every rank, and a harness in which only rank 0 reports.
#pragma once

#include "fenn/lattice.h"

#include <benchmark/benchmark.h>
#include <sorv.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

// Words in [-0.5, 0.5) from a 64-bit LCG started at z.
template <class W> void fillWords(W* w, std::size_t n, std::uint64_t z) {
  for (std::size_t k = 0; k < n; ++k) {
    z = z * 6364136223846793005ull + 1442695040888963407ull;
    w[k] = static_cast<W>(static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5);
  }
}

template <class Site> std::size_t wordsOnNode() {
  using W = typename Fenn::WordType<Site>::Type_t;
  return sizeof(Site) / sizeof(W) * static_cast<std::size_t>(Fenn::Layout::sitesOnNode());
}

// The same words on every rank.
template <class Site> void fill(Fenn::OLattice<Site>& f, std::uint64_t seed) {
  using W = typename Fenn::WordType<Site>::Type_t;
  fillWords(reinterpret_cast<W*>(f.getF()), wordsOnNode<Site>(), seed);
}

// Different words on each rank, so no two sub-lattices agree.
template <class Site> void fillPerRank(Fenn::OLattice<Site>& f, std::uint64_t seed) {
  using W = typename Fenn::WordType<Site>::Type_t;
  fillWords(reinterpret_cast<W*>(f.getF()), wordsOnNode<Site>(),
            seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(Fenn::Layout::nodeNumber()));
}

// One pass of a = b + 0.5 c over n doubles; the stores are kept.
inline void triadPass(std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c) {
  const double s = 0.5;
  const std::size_t n = a.size();
  double* __restrict__ pa = a.data();
  const double* __restrict__ pb = b.data();
  const double* __restrict__ pc = c.data();
  for (std::size_t i = 0; i < n; ++i) {
    pa[i] = pb[i] + s * pc[i];
  }
  benchmark::DoNotOptimize(pa);
  benchmark::ClobberMemory();
}

// A triad over three arrays of n doubles every iteration of state, timed by
// the library's own clock.
inline void triadLoop(benchmark::State& state, std::size_t n) {
  std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
  for (auto _ : state) {
    triadPass(a, b, c);
  }
}

inline double sites() { return static_cast<double>(Fenn::Layout::sitesOnNode()); }

// Bytes and flops of one iteration per site of this rank, as bytes/s and
// "GFlop/s".
inline void rates(benchmark::State& state, double bytes_per_site, double flops_per_site) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_per_site * sites()));
  state.counters["GFlop/s"] =
      benchmark::Counter(flops_per_site * sites() * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
}

// Seconds of f() on this rank alone.
template <class F> double localSeconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The slowest rank's seconds for f(), all ranks started together. Collective:
// every rank must call it the same number of times.
template <class F> double timed(F&& f) {
  Sorv_barrier();
  double s = localSeconds(f);
  Sorv_max_double(&s);
  return s;
}

// The slowest rank's seconds for one f() of reps calls in a row: the
// barrier that starts the ranks together weighs little beside them.
// Collective, as timed is.
template <class F> double timedPer(int reps, F& f) {
  return timed([&] {
           for (int k = 0; k < reps; ++k)
             f();
           benchmark::ClobberMemory();
         }) /
         reps;
}

// Bytes per second of the last triad run.
inline double triadRate = 0;

// A triad over three times 32 MiB per rank; sets triadRate and reports it as
// "GB/s" (manual time). allRanks: every rank at once, timed by the slowest,
// bytes of all ranks (collective: fixed iterations); otherwise this rank's
// own clock and bytes, no collectives.
inline void triadRun(benchmark::State& state, bool allRanks) {
  const std::size_t n = 4u << 20;
  std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
  const double ranks = allRanks ? Fenn::Layout::numNodes() : 1;
  double bytes = 0, seconds = 0;
  for (auto _ : state) {
    const auto pass = [&] { triadPass(a, b, c); };
    const double t = allRanks ? timed(pass) : localSeconds(pass);
    state.SetIterationTime(t);
    seconds += t;
    bytes += 3.0 * sizeof(double) * static_cast<double>(n) * ranks;
  }
  triadRate = bytes / seconds;
  state.counters["GB/s"] = triadRate * 1e-9;
}

inline void TimedTriad(benchmark::State& state) { triadRun(state, true); }

// A rate over the triad's, 0 before any triad ran.
inline double overTriad(double rate) { return triadRate > 0 ? rate / triadRate : 0; }

// One CG iteration against the sum of its parts timed alone. run(count)
// gives the seconds of a solve of exactly count iterations; an iteration is
// (run(n) - run(0)) / n, so the solve's setup cancels. Sets "us/iter",
// "parts_us" and "iter/parts" from the fastest repetition and returns its
// seconds. Collective, as run is.
template <class Run>
double cgIterationVsParts(benchmark::State& state, Run&& run, int n, std::map<std::string, double>& part) {
  run(n); // warm-up
  double one = 1e300;
  for (auto _ : state) {
    const double t = (run(n) - run(0)) / n;
    state.SetIterationTime(t);
    one = std::min(one, t);
  }
  const double parts = part["op"] + part["opdag"] + part["norm"] + part["step"] + part["dir"];
  state.counters["us/iter"] = one * 1e6;
  state.counters["parts_us"] = parts * 1e6;
  state.counters["iter/parts"] = parts > 0 ? one / parts : 0;
  return one;
}

// Runs what is registered on every rank, keeps rank 0's report only, then
// clears the registrations for the next layout.
inline void runAll() {
  std::ofstream discard("/dev/null");
  benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
  if (Fenn::Layout::nodeNumber() != 0) {
    console.SetOutputStream(&discard);
    console.SetErrorStream(&discard);
  }
  benchmark::RunSpecifiedBenchmarks(&console);
  benchmark::ClearRegisteredBenchmarks();
}

// Registers the 20-pass triad and runs it at once: later benchmarks quote
// their rates over its figure.
inline void runTimedTriad() {
  benchmark::RegisterBenchmark("Triad/3x32MiB", TimedTriad)
      ->Iterations(20)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  runAll();
}

// A lattice of l^4 sites per rank: the time extent grows with the ranks.
inline Fenn::multi1d<int> perRankLattice(int l) {
  Fenn::multi1d<int> L(4);
  for (int d = 0; d < 4; ++d) {
    L[d] = d == 3 ? l * Fenn::Layout::numNodes() : l;
  }
  return L;
}

// A lattice ls^3 x lt, laid out at once.
inline void createLattice(int ls, int lt) {
  Fenn::multi1d<int> L(4);
  L[0] = L[1] = L[2] = ls;
  L[3] = lt;
  Fenn::Layout::setLattSize(L);
  Fenn::Layout::create();
}

// Registers fn for exactly iters iterations, reported in ms: a fixed count
// keeps every rank's collective calls in step.
inline void registerFixed(const char* name, void (*fn)(benchmark::State&), long iters) {
  benchmark::RegisterBenchmark(name, fn)->Iterations(iters)->Unit(benchmark::kMillisecond);
}

// Drops every report: the ranks other than 0 run the same iterations silently.
class Silent : public benchmark::BenchmarkReporter {
public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>&) override {}
};

// Runs what is registered with the default reporter on rank 0 only.
inline void runReportingOnRoot() {
  if (Fenn::Layout::nodeNumber() == 0) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    Silent quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
  }
}

} // namespace BenchSupport
