// The per-site checksum of a run of sites: DML_checksum_accum one site at a
// time beside DML_checksum_accum_run over the same sites (on each CRC path
// this processor has), and the same followed by reversing the 8-byte words
// (site by site, the run at once, in the same pass), for gauge-field and
// propagator sites in double and single precision, with the data in L1
// (24 KiB) and in L2 (384 KiB). Beside them a STREAM triad over three arrays
// of the same total size from the same run. bytes_per_second counts the site
// bytes (the triad: its three arrays). An iteration is a batch of eight
// calls, timed as the fastest of four batches, so that a shared machine's
// interruptions drop out.
// Run: bench_checksum

#include "bench_support.h"

#include <dml.h>

#include "dml_crc32_paths.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Calls of op in one timed batch; an iteration's time is the fastest of
// four batches.
constexpr int batch = 8;

template <class Op> void best_batch(benchmark::State& state, Op&& op) {
  for (auto _ : state) {
    double best = 1e30;
    for (int t = 0; t < 4; ++t) {
      const double s = BenchSupport::localSeconds([&] {
        for (int i = 0; i < batch; ++i)
          op();
      });
      best = s < best ? s : best;
    }
    state.SetIterationTime(best);
  }
}

struct Run {
  std::vector<char> data;
  std::vector<uint32_t> ranks;
  uint64_t k = 0;
  size_t size = 0;
  Run(size_t datum, size_t footprint)
      : data(footprint / datum * datum), ranks(footprint / datum), k(footprint / datum),
        size(datum) {
    std::mt19937 gen(1);
    for (auto& x : data)
      x = static_cast<char>(gen());
    for (size_t j = 0; j < ranks.size(); ++j)
      ranks[j] = static_cast<uint32_t>(3 * j + 1);
  }
  void rate(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * batch * k * size));
  }
};

void per_datum(benchmark::State& state, size_t datum, size_t footprint) {
  const Run r(datum, footprint);
  best_batch(state, [&] {
    DML_Checksum c{0, 0};
    for (uint64_t j = 0; j < r.k; ++j)
      DML_checksum_accum(&c, r.ranks[j], r.data.data() + j * r.size, r.size);
    benchmark::DoNotOptimize(c);
  });
  r.rate(state);
}

void run(benchmark::State& state, size_t datum, size_t footprint, DML_CrcPath path) {
  const Run r(datum, footprint);
  dml_crc32_limit_path(path);
  best_batch(state, [&] {
    DML_Checksum c{0, 0};
    DML_checksum_accum_run(&c, r.ranks.data(), r.data.data(), r.k, r.size);
    benchmark::DoNotOptimize(c);
  });
  dml_crc32_limit_path(dml_crc32_best_path());
  r.rate(state);
}

// Reading a record: the checksum of the file's bytes, then the words of
// each site (8 bytes) turned to the host's order; site by site, the run then
// one reversal of it all, and both in one pass.
void per_datum_reverse(benchmark::State& state, size_t datum, size_t footprint) {
  Run r(datum, footprint);
  best_batch(state, [&] {
    DML_Checksum c{0, 0};
    for (uint64_t j = 0; j < r.k; ++j) {
      char* site = r.data.data() + j * r.size;
      DML_checksum_accum(&c, r.ranks[j], site, r.size);
      DML_byterevn(site, r.size, 8);
    }
    benchmark::DoNotOptimize(c);
  });
  r.rate(state);
}

// fused: DML_checksum_accum_run_byterevn; otherwise the run, then one
// DML_byterevn over it all.
void run_reverse(benchmark::State& state, size_t datum, size_t footprint, bool fused) {
  Run r(datum, footprint);
  best_batch(state, [&] {
    DML_Checksum c{0, 0};
    if (fused) {
      DML_checksum_accum_run_byterevn(&c, r.ranks.data(), r.data.data(), r.k, r.size, 8);
    } else {
      DML_checksum_accum_run(&c, r.ranks.data(), r.data.data(), r.k, r.size);
      DML_byterevn(r.data.data(), r.k * r.size, 8);
    }
    benchmark::DoNotOptimize(c);
  });
  r.rate(state);
}

void triad(benchmark::State& state, size_t footprint) {
  const size_t n = footprint / (3 * sizeof(double));
  std::vector<double> a(n, 1.0), b(n, 2.0), c(n, 3.0);
  best_batch(state, [&] { BenchSupport::triadPass(a, b, c); });
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * batch * 3 * n * sizeof(double)));
}

} // namespace

template <class F> void reg(const std::string& name, F&& f) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(f))
      ->UseManualTime()
      ->MinTime(0.1)
      ->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const struct {
    const char* name;
    size_t bytes;
  } footprints[] = {{"L1", 24u << 10}, {"L2", 384u << 10}};
  const char* path_names[] = {"table", "clmul", "vclmul"};
  for (const auto& f : footprints) {
    const size_t b = f.bytes;
    reg(std::string("Triad/") + f.name, [b](benchmark::State& s) { triad(s, b); });
    for (size_t d : {288u, 576u, 1152u, 2304u}) {
      const std::string tail = "/" + std::to_string(d) + "/" + f.name;
      reg("PerSite" + tail, [d, b](benchmark::State& s) { per_datum(s, d, b); });
      for (auto path : {DML_CrcPath::vclmul, DML_CrcPath::clmul, DML_CrcPath::table}) {
        if (dml_crc32_best_path() < path)
          continue;
        reg(std::string("Run_") + path_names[static_cast<int>(path)] + tail,
            [d, b, path](benchmark::State& s) { run(s, d, b, path); });
      }
      reg("PerSiteThenByterevn" + tail,
          [d, b](benchmark::State& s) { per_datum_reverse(s, d, b); });
      reg("RunThenByterevn" + tail, [d, b](benchmark::State& s) { run_reverse(s, d, b, false); });
      reg("RunByterevn" + tail, [d, b](benchmark::State& s) { run_reverse(s, d, b, true); });
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
