// Conjugate gradients on the even-odd Wilson operator, 16^4 sites per rank,
// beside the parts of one iteration timed alone and a STREAM triad, all
// from the same run.
//
//   CGSolve        a solve to RsdCG 1e-10 from a zero guess: iterations per
//                  second (set-up and the final residual included)
//   CGIteration    one iteration of the fixed-count CG: (t(N) - t(0)) / N
//                  for N iterations, so the set-up drops out
//   Op, OpDagger   the even-odd operator and its adjoint on the odd sites
//   Norm           the squared norm on the odd sites (one global sum)
//   Step           x += a p; r -= a q; |r|^2 (fused, one global sum)
//   Direction      p = r + b p
//   Parts          the sum of the parts one iteration makes (two operator
//                  applications, one norm, one step, one direction): the
//                  iteration's time over it should be near 1
//
// The figures of a part and of the iteration are the fastest repetition's,
// the least disturbed by other work on the machine.
//
// GB/s counts the spinor words the vector kernels must move (192 bytes a
// site per field read or written); triad is that rate over the triad's. The
// time extent grows with the ranks so that every rank holds 16^4 sites; the
// time of a repetition is the slowest rank's. Fixed iteration counts keep
// the collective calls in step; rank 0 reports.
// Run: bench_cg, or mpiexec -n 8 bench_cg

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/invert/cg_kernels.h"
#include "actions/ferm/invert/invcg2.h"
#include "actions/ferm/invert/invcg2_timing.h"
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
#include <sstream>
#include <string>

using namespace Fenn;
using namespace BenchSupport;

namespace {

std::map<std::string, double> part; // seconds of one call, by part name
std::ofstream quiet("/dev/null");

// The even-odd Wilson operator of a random SU(3) field, antiperiodic in time.
struct Setup {
  Setup() {
    Tamrik::WilsonTypeFermActsEnv::registerAll();
    std::istringstream is(
        "<FermionAction><FermAct>WILSON</FermAct><Mass>0.1</Mass><FermionBC><FermBC>"
        "SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC></FermionAction>");
    XMLReader xml(is);
    act = Tamrik::Handle<Tamrik::WilsonTypeFermActW>(
        Tamrik::TheWilsonTypeFermActFactory::Instance().createObject("WILSON", xml,
                                                                     "/FermionAction"));
    multi1d<LatticeColorMatrix> u(4);
    for (int mu = 0; mu < 4; ++mu) {
      gaussian(u[mu]);
      Tamrik::reunit(u[mu]);
    }
    state = Tamrik::WilsonTypeFermActW::State(act->createState(u));
    M = Tamrik::Handle<const Tamrik::LinearOperator<LatticeFermion>>(act->linOp(state));
    fillPerRank(chi, 1);
    fillPerRank(x, 2);
    fillPerRank(r, 3);
    fillPerRank(p, 4);
    fillPerRank(q, 5);
  }
  Tamrik::Handle<Tamrik::WilsonTypeFermActW> act;
  Tamrik::WilsonTypeFermActW::State state;
  Tamrik::Handle<const Tamrik::LinearOperator<LatticeFermion>> M;
  LatticeFermion chi, x, r, p, q;
};
Setup* setup = nullptr;

double oddSites() {
  return Layout::sitesOnNode() / 2.0;
}

// One named part, timed alone; fields read or written per site for GB/s.
// Ten calls per timed repetition, so the barrier that starts the ranks
// together weighs little beside the part itself.
template <class F> void Part(benchmark::State& state, const std::string& name, int fields, F f) {
  constexpr int reps = 10;
  f(); // warm-up
  double seconds = 0;
  for (auto _ : state) {
    const double t = timedPer(reps, f);
    state.SetIterationTime(t);
    seconds += t;
  }
  const double one = seconds / static_cast<double>(state.iterations());
  part[name] = one;
  state.counters["us"] = one * 1e6;
  if (fields > 0) {
    const double rate = fields * 192.0 * oddSites() * Layout::numNodes() / one;
    state.counters["GB/s"] = rate * 1e-9;
    state.counters["triad"] = overTriad(rate);
  }
}

void Op(benchmark::State& st) {
  Part(st, "op", 0, [] { (*setup->M)(setup->q, setup->p, Tamrik::PLUS); });
}
void OpDagger(benchmark::State& st) {
  Part(st, "opdag", 0, [] { (*setup->M)(setup->r, setup->q, Tamrik::MINUS); });
}
void Norm(benchmark::State& st) {
  Part(st, "norm", 1, [] { benchmark::DoNotOptimize(norm2(setup->q, rb[1])); });
}
// The step's scalar is small so that repeated calls keep the fields finite.
void Step(benchmark::State& st) {
  Part(st, "step", 6, [] {
    benchmark::DoNotOptimize(Tamrik::cgStep(setup->x, setup->r, setup->p, setup->q, 1e-9, rb[1]));
  });
}
void Direction(benchmark::State& st) {
  Part(st, "dir", 3, [] { Tamrik::cgDirection(setup->p, setup->r, 0.5, rb[1]); });
}

void CGIteration(benchmark::State& state) {
  const int n = 50;
  LatticeFermion psi;
  auto run = [&](int count) {
    psi = zero;
    FennIO::cout.init(&quiet);
    const double t = timed([&] { Tamrik::InvCG2_timings(*setup->M, setup->chi, psi, count); });
    FennIO::cout.init(&std::cout);
    return t;
  };
  const double one = cgIterationVsParts(state, run, n, part);
  state.counters["iter/s"] = 1.0 / one;
}

void CGSolve(benchmark::State& state) {
  LatticeFermion psi;
  double seconds = 0, iters = 0;
  for (auto _ : state) {
    psi = zero;
    Tamrik::SystemSolverResults_t res;
    FennIO::cout.init(&quiet);
    const double t =
        timed([&] { res = Tamrik::InvCG2(*setup->M, setup->chi, psi, Real(1e-10), 10000); });
    FennIO::cout.init(&std::cout);
    state.SetIterationTime(t);
    seconds += t;
    iters += res.n_count;
  }
  state.counters["iterations"] = iters / static_cast<double>(state.iterations());
  state.counters["iter/s"] = iters / seconds;
}

} // namespace

int main(int argc, char** argv) {
  Fenn_initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  runTimedTriad();
  Layout::setLattSize(perRankLattice(16));
  FennIO::cout.init(&quiet);
  Layout::create();
  Setup s;
  FennIO::cout.init(&std::cout);
  setup = &s;
  auto reg = [](const char* name, void (*f)(benchmark::State&), long iters) {
    benchmark::RegisterBenchmark(name, f)->Iterations(iters)->UseManualTime()->Unit(
        benchmark::kMicrosecond);
  };
  reg("Op/16^4", Op, 20);
  reg("OpDagger/16^4", OpDagger, 20);
  reg("Norm/16^4", Norm, 40);
  reg("Step/16^4", Step, 40);
  reg("Direction/16^4", Direction, 40);
  runAll();
  reg("CGIteration/16^4", CGIteration, 8);
  reg("CGSolve/16^4", CGSolve, 3);
  runAll();
  setup = nullptr;
  benchmark::Shutdown();
  Fenn_finalize();
  return 0;
}
