// Sites per second of three statements through the expression engine and
// through a hand-written loop over the same site arrays, in the same run:
//   x = U * y      (colour matrix times Dirac fermion)
//   U = U * V      (colour matrix product in place)
//   x = a * x + y  (real times fermion plus fermion)
// on local volumes 8^4 and 16^4 (one node). The hand loops promise the
// compiler that their arrays do not overlap.

#include "fenn/init.h"
#include "fenn/lattice.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

using namespace Fenn;
using namespace BenchSupport;

namespace {

// Callers run this before they declare fields or read sitesOnNode, so both follow the l^4 layout.
// A lattice that already has this shape returns early and keeps its layout.
void useLattice(int l) {
  const multi1d<int>& now = Layout::lattSize();
  // The size test comes first, so the short circuit keeps now[0] to now[3] from being read unless
  // there are four extents.
  if (now.size() == 4 && now[0] == l && now[1] == l && now[2] == l && now[3] == l) {
    return;
  }
  multi1d<int> L(4);
  for (int d = 0; d < 4; ++d) {
    L[d] = l;
  }
  Layout::setLattSize(L);
  Layout::create();
}

// Items are site updates, so the library's items per second reads as sites per second. The cast
// widens the product before it can overflow an int.
void setSites(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Layout::sitesOnNode());
}

// ---- x = U * y ---------------------------------------------------------------

void BM_MatVec_Engine(benchmark::State& state) {
  useLattice(static_cast<int>(state.range(0)));
  LatticeColorMatrix u;
  LatticeFermion x, y;
  fill(u, 1);
  fill(y, 2);
  for (auto _ : state) {
    x = u * y;
    // Letting the pointer escape and then clobbering memory makes the compiler treat the stored
    // sites as observed, so the statement cannot be dropped.
    benchmark::DoNotOptimize(x.getF());
    benchmark::ClobberMemory();
  }
  setSites(state);
}

void BM_MatVec_Hand(benchmark::State& state) {
  useLattice(static_cast<int>(state.range(0)));
  LatticeColorMatrix u;
  LatticeFermion x, y;
  fill(u, 1);
  fill(y, 2);
  const int n = Layout::sitesOnNode();
  for (auto _ : state) {
    const double* __restrict__ U = reinterpret_cast<const double*>(u.getF());
    const double* __restrict__ Y = reinterpret_cast<const double*>(y.getF());
    double* __restrict__ X = reinterpret_cast<double*>(x.getF());
    for (int i = 0; i < n; ++i) {
      // A matrix is 3 x 3 complex numbers, 18 doubles; a fermion is 4 spins x 3 colours x 2, 24
      // doubles. Site 2 therefore starts at U + 36 and Y + 48.
      const double* m = U + 18 * i;
      const double* v = Y + 24 * i;
      double* d = X + 24 * i;
      for (int s = 0; s < 4; ++s) {
        const double* vs = v + 6 * s;
        for (int a = 0; a < 3; ++a) {
          // The b = 0 term seeds both sums, so the loop below starts at 1.
          double re = m[6 * a + 0] * vs[0] - m[6 * a + 1] * vs[1];
          double im = m[6 * a + 0] * vs[1] + m[6 * a + 1] * vs[0];
          for (int b = 1; b < 3; ++b) {
            re += m[6 * a + 2 * b] * vs[2 * b] - m[6 * a + 2 * b + 1] * vs[2 * b + 1];
            im += m[6 * a + 2 * b] * vs[2 * b + 1] + m[6 * a + 2 * b + 1] * vs[2 * b];
          }
          d[6 * s + 2 * a] = re;
          d[6 * s + 2 * a + 1] = im;
        }
      }
    }
    benchmark::DoNotOptimize(x.getF());
    benchmark::ClobberMemory();
  }
  setSites(state);
}

// ---- U = U * V ---------------------------------------------------------------

void BM_MatMat_Engine(benchmark::State& state) {
  useLattice(static_cast<int>(state.range(0)));
  LatticeColorMatrix u, v;
  fill(u, 3);
  fill(v, 4);
  for (auto _ : state) {
    // The product feeds back into u, so each iteration starts from the previous result, not from
    // the filled values.
    u = u * v;
    benchmark::DoNotOptimize(u.getF());
    benchmark::ClobberMemory();
  }
  setSites(state);
}

void BM_MatMat_Hand(benchmark::State& state) {
  useLattice(static_cast<int>(state.range(0)));
  LatticeColorMatrix u, v;
  fill(u, 3);
  fill(v, 4);
  const int n = Layout::sitesOnNode();
  for (auto _ : state) {
    double* __restrict__ U = reinterpret_cast<double*>(u.getF());
    const double* __restrict__ V = reinterpret_cast<const double*>(v.getF());
    for (int i = 0; i < n; ++i) {
      const double* a = U + 18 * i;
      const double* b = V + 18 * i;
      // The product is built aside because a points into the output: storing entry (0,0) at once
      // would spoil the row still needed for (0,1) and (0,2).
      double t[18];
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          double re = a[6 * r] * b[2 * c] - a[6 * r + 1] * b[2 * c + 1];
          double im = a[6 * r] * b[2 * c + 1] + a[6 * r + 1] * b[2 * c];
          for (int k = 1; k < 3; ++k) {
            // Row r of a meets column c of b: for r = 1, c = 2, k = 1 the real parts are a[8] and
            // b[10], the imaginary parts a[9] and b[11].
            re += a[6 * r + 2 * k] * b[6 * k + 2 * c];
            re -= a[6 * r + 2 * k + 1] * b[6 * k + 2 * c + 1];
            im += a[6 * r + 2 * k] * b[6 * k + 2 * c + 1];
            im += a[6 * r + 2 * k + 1] * b[6 * k + 2 * c];
          }
          t[6 * r + 2 * c] = re;
          t[6 * r + 2 * c + 1] = im;
        }
      }
      std::memcpy(U + 18 * i, t, sizeof t);
    }
    benchmark::DoNotOptimize(u.getF());
    benchmark::ClobberMemory();
  }
  setSites(state);
}

// ---- x = a * x + y ---------------------------------------------------------------

void BM_Axpy_Engine(benchmark::State& state) {
  useLattice(static_cast<int>(state.range(0)));
  LatticeFermion x, y;
  fill(x, 5);
  fill(y, 6);
  // With a factor below one the repeated update stays bounded: x tends towards y / (1 - 0.999),
  // about 1000 y.
  Real a = 0.999;
  for (auto _ : state) {
    x = a * x + y;
    benchmark::DoNotOptimize(x.getF());
    benchmark::ClobberMemory();
  }
  setSites(state);
}

void BM_Axpy_Hand(benchmark::State& state) {
  useLattice(static_cast<int>(state.range(0)));
  LatticeFermion x, y;
  fill(x, 5);
  fill(y, 6);
  const double a = 0.999;
  // A real factor treats real and imaginary parts alike, so spin, colour and site collapse into
  // one flat loop: 24 * 65536 = 1572864 doubles at 16^4.
  const std::size_t n = 24 * static_cast<std::size_t>(Layout::sitesOnNode());
  for (auto _ : state) {
    double* __restrict__ X = reinterpret_cast<double*>(x.getF());
    const double* __restrict__ Y = reinterpret_cast<const double*>(y.getF());
    for (std::size_t k = 0; k < n; ++k) {
      X[k] = a * X[k] + Y[k];
    }
    benchmark::DoNotOptimize(x.getF());
    benchmark::ClobberMemory();
  }
  setSites(state);
}

} // namespace

// The argument is the extent l that each benchmark reads back through range(0).
BENCHMARK(BM_MatVec_Engine)->Arg(8)->Arg(16);
BENCHMARK(BM_MatVec_Hand)->Arg(8)->Arg(16);
BENCHMARK(BM_MatMat_Engine)->Arg(8)->Arg(16);
BENCHMARK(BM_MatMat_Hand)->Arg(8)->Arg(16);
BENCHMARK(BM_Axpy_Engine)->Arg(8)->Arg(16);
BENCHMARK(BM_Axpy_Hand)->Arg(8)->Arg(16);

int main(int argc, char** argv) {
  // The core starts first and stops last. Fields are local to the benchmark functions, so they are
  // gone before Fenn_finalize.
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
