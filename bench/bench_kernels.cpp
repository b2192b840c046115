// Memory bandwidth of the spinor vector kernels, beside a STREAM triad over
// the same number of bytes in the same run, and of the same statements
// through the generic site walk (an unordered subset of every site keeps
// the walk), at local volumes that fit L1, L2, L3 and main memory:
//   z = a*x + y    three fields of 192 bytes a site
//   z = a*x + b*y  three fields
//   norm2          one field read (the kernel alone, and the collective call)
//   <x, y>         two fields read
// GB/s counts the bytes each statement must move (every field read or
// written once). Iteration counts are fixed per volume so that every rank of
// a multi-rank run makes the same collective calls; only rank 0 reports.
// Run: bench_kernels, or mpiexec -n 8 bench_kernels (each rank its own
// local volume, all at once).

#include "fenn/init.h"
#include "fenn/lattice.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Fenn;
using namespace BenchSupport;

namespace {

// Local extents (x, y, z, t) per rank; the time extent is multiplied by the
// number of ranks, so that each rank holds the same local volume.
struct Volume {
  const char* name;
  int l[4];
};
const Volume volumes[] = {
    {"L1", {2, 2, 2, 8}},         // 64 sites: 36 KiB for three fields
    {"L2", {4, 4, 4, 16}},        // 1024 sites: 576 KiB
    {"L3", {8, 8, 8, 16}},        // 8192 sites: 4.5 MiB
    {"memory", {16, 16, 16, 32}}, // 131072 sites: 72 MiB
};

int nodes() {
  return Layout::numNodes();
}

void useVolume(const Volume& v) {
  multi1d<int> L(4);
  for (int d = 0; d < 4; ++d) {
    L[d] = v.l[d];
  }
  L[3] *= nodes();
  const multi1d<int>& now = Layout::lattSize();
  bool same = now.size() == 4;
  for (int d = 0; same && d < 4; ++d) {
    same = now[d] == L[d];
  }
  if (!same) {
    Layout::setLattSize(L);
    Layout::create();
  }
}

struct Fields {
  LatticeFermion x, y, z;
  Real a, b;
  UnorderedSet walk; // one unordered subset of every site: the generic loop
  Fields() {
    fill(x, 1);
    fill(y, 2);
    fill(z, 3);
    a = 0.5;
    b = -0.25;
    walk.make(SetAllFunc());
  }
};

double* words(LatticeFermion& f) {
  return reinterpret_cast<double*>(f.getF());
}

void bytes(benchmark::State& state, int fieldsMoved) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fieldsMoved * 192 *
                          static_cast<std::int64_t>(Layout::sitesOnNode()));
}

// ---- the benchmarks, each over one volume ---------------------------------------

void Triad(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  triadLoop(state, 24 * static_cast<std::size_t>(Layout::sitesOnNode()));
  bytes(state, 3);
}

void AxpyKernel(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  const fenn_count_t n = 4 * static_cast<fenn_count_t>(Layout::sitesOnNode());
  const double a = 0.5;
  for (auto _ : state) {
    fenn_vaxpy3(words(f.z), &a, words(f.x), words(f.y), n);
    benchmark::ClobberMemory();
  }
  bytes(state, 3);
}

void AxpyStatement(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  for (auto _ : state) {
    f.z = f.y + f.a * f.x;
    benchmark::ClobberMemory();
  }
  bytes(state, 3);
}

void AxpyGeneric(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  for (auto _ : state) {
    f.z[f.walk[0]] = f.y + f.a * f.x;
    benchmark::ClobberMemory();
  }
  bytes(state, 3);
}

void AxpbyKernel(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  const fenn_count_t n = 4 * static_cast<fenn_count_t>(Layout::sitesOnNode());
  const double a = 0.5;
  const double b = -0.25;
  for (auto _ : state) {
    fenn_vaxpby3(words(f.z), &a, words(f.x), &b, words(f.y), n);
    benchmark::ClobberMemory();
  }
  bytes(state, 3);
}

void AxpbyGeneric(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  for (auto _ : state) {
    f.z[f.walk[0]] = f.a * f.x + f.b * f.y;
    benchmark::ClobberMemory();
  }
  bytes(state, 3);
}

void NormKernel(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  const fenn_count_t n = 4 * static_cast<fenn_count_t>(Layout::sitesOnNode());
  for (auto _ : state) {
    double s = 0.0;
    fenn_lsum2(&s, words(f.x), n);
    benchmark::DoNotOptimize(s);
  }
  bytes(state, 1);
}

void Norm2Collective(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  for (auto _ : state) {
    Real s = norm2(f.x);
    benchmark::DoNotOptimize(s.elem());
  }
  bytes(state, 1);
}

void NormGeneric(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  for (auto _ : state) {
    Real s = sum(localNorm2(f.x));
    benchmark::DoNotOptimize(s.elem());
  }
  bytes(state, 1);
}

void DotKernel(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  const fenn_count_t n = 4 * static_cast<fenn_count_t>(Layout::sitesOnNode());
  for (auto _ : state) {
    double re = 0.0;
    double im = 0.0;
    fenn_lcdot(&re, &im, words(f.x), words(f.y), n);
    benchmark::DoNotOptimize(re);
    benchmark::DoNotOptimize(im);
  }
  bytes(state, 2);
}

void DotGeneric(benchmark::State& state, const Volume* v) {
  useVolume(*v);
  Fields f;
  for (auto _ : state) {
    Complex s = sum(localInnerProduct(f.x, f.y));
    benchmark::DoNotOptimize(s.elem());
  }
  bytes(state, 2);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  using Fn = void (*)(benchmark::State&, const Volume*);
  const std::pair<const char*, Fn> benches[] = {{"Triad", Triad},
                                                {"AxpyKernel", AxpyKernel},
                                                {"AxpyStatement", AxpyStatement},
                                                {"AxpyGeneric", AxpyGeneric},
                                                {"AxpbyKernel", AxpbyKernel},
                                                {"AxpbyGeneric", AxpbyGeneric},
                                                {"NormKernel", NormKernel},
                                                {"Norm2Collective", Norm2Collective},
                                                {"NormGeneric", NormGeneric},
                                                {"DotKernel", DotKernel},
                                                {"DotGeneric", DotGeneric}};
  for (const Volume& v : volumes) {
    const long sites = static_cast<long>(v.l[0]) * v.l[1] * v.l[2] * v.l[3];
    // About 2 GB moved per benchmark, the same count on every rank.
    const long iters = std::max(20L, 2000000000L / (576L * sites));
    for (const auto& [name, fn] : benches) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + v.name).c_str(), fn, &v)
          ->Iterations(iters)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  runReportingOnRoot();
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
