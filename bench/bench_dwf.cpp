// The even-odd domain-wall operator (the Schur complement on the odd
// sites) and conjugate gradients on it, beside N5 separate applications of
// the four-dimensional hopping term and a STREAM triad, all from the same
// run.
//
// Local volumes 8^4 and 16^4 per rank (the time extent grows with the rank
// count, so every rank holds the same sub-lattice), N5 = 8 and 16, double
// precision, a random SU(3) field, antiperiodic time. Every rank runs at
// once; the time of a repetition is the slowest rank's. Figures:
//   DWSchur      one application: two fused five-dimensional hopping passes
//                (one per checkerboard) with the fifth-dimension matrices
//                in their site loops
//     us         time of one application
//     GB/s       all ranks' 4D sites times N5 (8 neighbour spinors read + 1
//                written) x 192 bytes + 8 links x 144 bytes, per application
//     triad      that rate over the triad's (all ranks at once, three times
//                32 MiB per rank)
//     GFlop/s    1320 flops per 5D site for the hopping part (both passes)
//     vs4D       the time of N5 separate applications of the 4D hopping term
//                on both checkerboards over the time of one application
//   DWHop        the two fused hopping blocks -1/2 D alone (both
//                checkerboards, every slice): the hopping part of DWSchur
//   DWBlocks     the same operator through the even-odd interface's block
//                by block Schur complement (the four blocks one after the
//                other, each over all slices)
//   Hop4D        N5 separate 4D hopping applications (both checkerboards)
//   CG parts     OpDagger (the operator's adjoint; DWSchur is the operator),
//                Norm (|q|^2 on the odd sites, one global sum), Step
//                (x += a p, r -= a q, |r|^2), Direction (p = r + b p), on
//                5D fields
//   DWCGIteration  one iteration of CG on it: (t(N) - t(0)) / N, beside the
//                sum of the parts one iteration makes (two applications, one
//                norm, one step, one direction): iter/parts near 1
// Every figure is the fastest repetition's. A case (or its CG part) that
// would need more than half the machine's memory over the ranks is skipped
// with a line saying so.
// Fixed iteration counts keep the ranks' collective calls in step; rank 0
// reports. Run: bench_dwf, mpiexec -n 8 bench_dwf, mpiexec -n 15 bench_dwf

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/invert/cg_kernels.h"
#include "actions/ferm/invert/invcg2_array.h"
#include "actions/ferm/linop/eoprec_dwf_linop_array_w.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/random.h"
#include "util/gauge/reunit.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

using namespace Fenn;
using namespace BenchSupport;

namespace {

using Tamrik::GaugeLinks;
using Field5 = multi1d<LatticeFermion>;

std::ofstream quiet("/dev/null");
std::map<std::string, double> part; // seconds of one call, by part name

struct Setup {
  // cg: also the fields of the CG parts and of the iteration.
  Setup(int n5_, bool cg) : n5(n5_), x(cg ? n5_ : 0), r(cg ? n5_ : 0), p(n5_), q(n5_) {
    GaugeLinks u(4);
    for (int mu = 0; mu < 4; ++mu) {
      gaussian(u[mu]);
      Tamrik::reunit(u[mu]);
    }
    Tamrik::SimpleFermBCParams bp;
    bp.boundary.resize(4);
    for (int mu = 0; mu < 4; ++mu) {
      bp.boundary[mu] = mu == 3 ? -1 : 1;
    }
    const Tamrik::CreateSimpleFermState<LatticeFermion, GaugeLinks, GaugeLinks> make(
        Tamrik::Handle<Tamrik::WilsonFermBC>(
            new Tamrik::SimpleFermBC<LatticeFermion, GaugeLinks, GaugeLinks>(bp)));
    fs = Tamrik::Handle<Tamrik::WilsonFermState>(make(u));
    E = std::make_unique<Tamrik::EvenOddPrecDWLinOpArray>(fs, Real(1.8), Real(0.05), n5,
                                                          Tamrik::AnisoParam_t());
    D4.create(fs);
    for (int s = 0; s < n5; ++s) {
      if (cg) {
        fillPerRank(x[s], 3 + 10 * static_cast<std::uint64_t>(s));
        fillPerRank(r[s], 4 + 10 * static_cast<std::uint64_t>(s));
      }
      fillPerRank(p[s], 5 + 10 * static_cast<std::uint64_t>(s));
      fillPerRank(q[s], 6 + 10 * static_cast<std::uint64_t>(s));
    }
  }
  int n5;
  Tamrik::Handle<Tamrik::WilsonFermState> fs;
  std::unique_ptr<Tamrik::EvenOddPrecDWLinOpArray> E;
  Tamrik::FennWilsonDslash D4;
  Field5 x, r, p, q;
};
Setup* setup = nullptr;
int repsPerTiming = 10;

// Bytes a rank holds for one case, N5 slices a field: the operator's input,
// output and work field, and with CG the parts' two more and CG's five.
double caseBytes(int n5, bool cg) {
  return (cg ? 10.0 : 3.0) * n5 * sites() * 192.0;
}

// Memory a rank may use: half of this machine's, shared by its ranks (the
// least over the ranks, so that every rank decides alike). Collective.
double rankBudget() {
  double b = 0.5 * static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
             static_cast<double>(sysconf(_SC_PAGE_SIZE)) / Layout::numNodes();
  Sorv_min_double(&b);
  return b;
}

// Seconds of one f(): the fastest timed repetition's (the least disturbed
// by other work on the machine), a repetition being several calls so that
// the barrier that starts the ranks together weighs little.
template <class F> double timeOne(benchmark::State& state, F f) {
  const int reps = repsPerTiming;
  f(); // warm-up
  double best = 1e300;
  for (auto _ : state) {
    const double t = timedPer(reps, f);
    state.SetIterationTime(t);
    best = std::min(best, t);
  }
  return best;
}

// The operator's rates from the seconds of one application.
void operatorRates(benchmark::State& state, double one) {
  const double n5 = setup->n5;
  const double all = sites() * Layout::numNodes();
  const double bytes = all * (n5 * 9 * 192.0 + 8 * 144.0);
  state.counters["us"] = one * 1e6;
  state.counters["GB/s"] = bytes / one * 1e-9;
  state.counters["triad"] = overTriad(bytes / one);
  state.counters["GFlop/s"] = 1320.0 * n5 * all / one * 1e-9;
}

void Hop4D(benchmark::State& state) {
  LatticeFermion out;
  part["hop4d"] = timeOne(state, [&] {
    for (int s = 0; s < setup->n5; ++s) {
      setup->D4.apply(out, setup->p[s], Tamrik::PLUS, 0);
      setup->D4.apply(out, setup->p[s], Tamrik::PLUS, 1);
    }
  });
  state.counters["us"] = part["hop4d"] * 1e6;
}

void DWSchur(benchmark::State& state) {
  const double one = timeOne(state, [] { (*setup->E)(setup->q, setup->p, Tamrik::PLUS); });
  part["op"] = one;
  operatorRates(state, one);
  state.counters["vs4D"] = part["hop4d"] / one;
}

void DWHop(benchmark::State& state) {
  const auto& E = *setup->E;
  const double one = timeOne(state, [&] {
    E.evenOddLinOp(setup->q, setup->p, Tamrik::PLUS);
    E.oddEvenLinOp(setup->q, setup->p, Tamrik::PLUS);
  });
  operatorRates(state, one);
  state.counters["vs4D"] = part["hop4d"] / one;
}

void DWBlocks(benchmark::State& state) {
  const auto& E = *setup->E;
  const double one = timeOne(state, [&] {
    E.Tamrik::EvenOddPrecLinearOperatorArray<LatticeFermion, GaugeLinks, GaugeLinks>::operator()(
        setup->q, setup->p, Tamrik::PLUS);
  });
  operatorRates(state, one);
  state.counters["vs4D"] = part["hop4d"] / one;
}

void OpDagger(benchmark::State& state) {
  part["opdag"] = timeOne(state, [] { (*setup->E)(setup->r, setup->q, Tamrik::MINUS); });
  state.counters["us"] = part["opdag"] * 1e6;
}
void Norm(benchmark::State& state) {
  part["norm"] = timeOne(state, [] { benchmark::DoNotOptimize(norm2(setup->q, rb[1])); });
  state.counters["us"] = part["norm"] * 1e6;
}
// The step's scalar is small so that repeated calls keep the fields finite.
void Step(benchmark::State& state) {
  part["step"] = timeOne(state, [] {
    benchmark::DoNotOptimize(Tamrik::cgStep(setup->x, setup->r, setup->p, setup->q, 1e-9, rb[1]));
  });
  state.counters["us"] = part["step"] * 1e6;
}
void Direction(benchmark::State& state) {
  part["dir"] = timeOne(state, [] { Tamrik::cgDirection(setup->p, setup->r, 0.5, rb[1]); });
  state.counters["us"] = part["dir"] * 1e6;
}

void DWCGIteration(benchmark::State& state) {
  const int n = 10;
  Field5& sol = setup->x;
  auto run = [&](int count) {
    for (int s = 0; s < setup->n5; ++s)
      sol[s] = zero;
    FennIO::cout.init(&quiet);
    // A target no solve reaches: exactly count iterations.
    FennIO::cerr.init(&quiet);
    const double t = timed([&] { Tamrik::InvCG2(*setup->E, setup->r, sol, Real(1e-30), count); });
    FennIO::cerr.init(&std::cerr);
    FennIO::cout.init(&std::cout);
    return t;
  };
  cgIterationVsParts(state, run, n, part);
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runTimedTriad();
  auto reg = [](const std::string& name, void (*f)(benchmark::State&), long iters) {
    benchmark::RegisterBenchmark(name.c_str(), f)
        ->Iterations(iters)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  };
  for (int l : {8, 16}) {
    Layout::setLattSize(perRankLattice(l));
    FennIO::cout.init(&quiet);
    Layout::create();
    FennIO::cout.init(&std::cout);
    for (int n5 : {8, 16}) {
      const double budget = rankBudget();
      const bool cg = caseBytes(n5, true) <= budget;
      if (caseBytes(n5, false) > budget) {
        if (Layout::nodeNumber() == 0) {
          std::cout << "skipped " << l << "^4, N5 = " << n5 << ": needs "
                    << caseBytes(n5, false) * 1e-9 << " GB per rank" << std::endl;
        }
        continue;
      }
      if (!cg && Layout::nodeNumber() == 0) {
        std::cout << "CG skipped at " << l << "^4, N5 = " << n5 << ": needs "
                  << caseBytes(n5, true) * 1e-9 << " GB per rank" << std::endl;
      }
      repsPerTiming = l == 8 ? 10 : 2;
      FennIO::cout.init(&quiet);
      Setup s(n5, cg);
      FennIO::cout.init(&std::cout);
      setup = &s;
      const long iters = l == 8 ? 40 : 5;
      const std::string v = "/" + std::to_string(l) + "^4/N5=" + std::to_string(n5);
      reg("Hop4D" + v, Hop4D, iters);
      reg("DWSchur" + v, DWSchur, iters);
      reg("DWHop" + v, DWHop, iters);
      reg("DWBlocks" + v, DWBlocks, iters);
      runAll();
      if (cg) {
        reg("OpDagger" + v, OpDagger, iters);
        reg("Norm" + v, Norm, iters);
        reg("Step" + v, Step, iters);
        reg("Direction" + v, Direction, iters);
        runAll();
        reg("DWCGIteration" + v, DWCGIteration, l == 8 ? 4 : 2);
        runAll();
      }
      setup = nullptr;
    }
  }
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
