// One refused clover term per case name (argv[1]); the test registration
// checks the exit status and the message.
//
//   pivot_everywhere  Mass -4 and coefficient 0: every pivot is 0
//   pivot_one_slice   unit links except a strong random field on the last
//                     time slice: only the nodes near it meet bad pivots,
//                     and every node stops

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/eoprec_clover_linop_w.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "physics_fixture.h"
#include "testing/case_driver.h"

#include <cstdio>
#include <string>

namespace {

using namespace Tamrik;

int run(const std::string& c) {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  CloverFermActParams p;
  p.Mass = 0.1;
  p.clovCoeffR = p.clovCoeffT = 1.0;
  if (c == "pivot_everywhere") {
    p.Mass = -4.0;
    p.clovCoeffR = p.clovCoeffT = 0.0;
  } else if (c == "pivot_one_slice") {
    p.clovCoeffR = p.clovCoeffT = 200.0;
    GaugeLinks r;
    physics_test::randomGauge(r, 9);
    const int last = Fenn::Layout::lattSize()[3] - 1;
    for (int mu = 0; mu < 4; ++mu)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
        if (physics_test::coordOf(i)[3] == last)
          u[mu].elem(i) = r[mu].elem(i);
  } else {
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  Handle<WilsonFermBC> fbc(new PeriodicFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>);
  const Handle<WilsonFermState> fs(
      new SimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(fbc, u));
  EvenOddPrecCloverLinOp M(fs, p);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "clover_fatal_driver", [] { physics_test::useLattice({4, 4, 4, 8}); }, run);
}
