// One refused use of the domain-wall operators per case name (argv[1]); the
// test registration checks the exit status and the message; a case that
// returns ends with status 3.
//
//   eoprec_n5_1, unprec_n5_1   N5 = 1: the operators need both walls
//   eoprec_dminus, unprec_dminus  the domain-wall operators have no D-minus

#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/linop/eoprec_dwf_linop_array_w.h"
#include "actions/ferm/linop/unprec_dwf_linop_array_w.h"
#include "fenn/lattice.h"
#include "physics_fixture.h"
#include "testing/case_driver.h"

#include <functional>
#include <map>
#include <string>

namespace {

using namespace Tamrik;

// A periodic state of unit links.
Handle<WilsonFermState> unitState() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  Handle<WilsonFermBC> fbc(new PeriodicFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>);
  return Handle<WilsonFermState>(new SimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(fbc, u));
}

template <class Op> void dminus() {
  Fenn::LatticeFermion chi, psi = Fenn::zero;
  Op(unitState(), 1.8, 0.1, 4, AnisoParam_t()).Dminus(chi, psi, PLUS, 0);
}

const std::map<std::string, std::function<void()>>& cases() {
  static const std::map<std::string, std::function<void()>> c = {
      {"eoprec_n5_1", [] { EvenOddPrecDWLinOpArray M(unitState(), 1.8, 0.1, 1, AnisoParam_t()); }},
      {"unprec_n5_1", [] { UnprecDWLinOpArray M(unitState(), 1.8, 0.1, 1, AnisoParam_t()); }},
      {"eoprec_dminus", dminus<EvenOddPrecDWLinOpArray>},
      {"unprec_dminus", dminus<UnprecDWLinOpArray>},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::fatalTableMain(argc, argv, cases, [] { physics_test::useLattice({4, 4, 4, 4}); });
}
