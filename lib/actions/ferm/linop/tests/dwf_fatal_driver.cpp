// One refused use of the domain-wall operators per case name (argv[1]); the
// test registration checks the exit status and the message.
//
//   eoprec_n5_1, unprec_n5_1   N5 = 1: the operators need both walls
//   eoprec_dminus, unprec_dminus  the domain-wall operators have no D-minus

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/eoprec_dwf_linop_array_w.h"
#include "actions/ferm/linop/unprec_dwf_linop_array_w.h"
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
  Handle<WilsonFermBC> fbc(new PeriodicFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>);
  const Handle<WilsonFermState> fs(
      new SimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(fbc, u));
  const AnisoParam_t aniso;
  Fenn::LatticeFermion chi, psi = Fenn::zero;
  if (c == "eoprec_n5_1") {
    EvenOddPrecDWLinOpArray M(fs, 1.8, 0.1, 1, aniso);
  } else if (c == "unprec_n5_1") {
    UnprecDWLinOpArray M(fs, 1.8, 0.1, 1, aniso);
  } else if (c == "eoprec_dminus") {
    EvenOddPrecDWLinOpArray(fs, 1.8, 0.1, 4, aniso).Dminus(chi, psi, PLUS, 0);
  } else if (c == "unprec_dminus") {
    UnprecDWLinOpArray(fs, 1.8, 0.1, 4, aniso).Dminus(chi, psi, PLUS, 0);
  } else {
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "dwf_fatal_driver",
      [] {
        physics_test::useLattice({4, 4, 4, 4});
      },
      run);
}
