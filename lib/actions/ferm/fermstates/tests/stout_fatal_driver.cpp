// One refused stout smearing per case name (argv[1]), made by the
// measurements that build the states (APPLY_FERM_STATE for the fermion
// kinds, PLAQUETTE for the gauge kind) on a random field of 4^3 x 8 stored
// as "g"; each must end the job with status 1 after its message. The test
// registration checks both.

#include <string>

#include "init/named_obj.h"
#include "physics_fixture.h"
#include "testing/inline_fatal_driver.h"

namespace {

using Tamrik::InlineFatalDriver::Cases;

// On the unit field every staple is a multiple of the link and nothing
// moves, whatever rho.
void randomLinks() {
  physics_test::randomGauge(Tamrik::TheNamedObjectMap::Instance().getData<Tamrik::InlineFatalDriver::Gauge>("g"),
                            7);
}

std::string smearing(const std::string& rho, const std::string& n) {
  return "<rho>" + rho + "</rho><n_smear>" + n + "</n_smear><orthog_dir>4</orthog_dir>";
}

std::string fermState(const std::string& kind, const std::string& rho, const std::string& n) {
  return "<elem><Name>APPLY_FERM_STATE</Name><Param><version>1</version><FermState><Name>" + kind + "</Name>" +
         smearing(rho, n) +
         "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC></FermState></Param>"
         "<NamedObject><gauge_id>g</gauge_id><output_id>v</output_id></NamedObject></elem>";
}

std::string gaugeState(const std::string& rho, const std::string& n) {
  return "<elem><Name>PLAQUETTE</Name><Param><version>2</version><GaugeState><Name>STOUT_GAUGE_STATE</Name>" +
         smearing(rho, n) +
         "<GaugeBC><Name>PERIODIC_GAUGEBC</Name></GaugeBC></GaugeState></Param><NamedObject><gauge_id>g"
         "</gauge_id></NamedObject></elem>";
}

const Cases& cases() {
  static const Cases c = {
      {"stout_rho_huge", fermState("STOUT_FERM_STATE", "1e300", "1")},
      {"slic_rho_huge", fermState("SLIC_FERM_STATE", "1e300", "1")},
      {"gauge_rho_huge", gaugeState("1e300", "1")},
      {"stout_n_smear_huge", fermState("STOUT_FERM_STATE", "0.1", "100000000")},
      {"slic_n_smear_huge", fermState("SLIC_FERM_STATE", "0.1", "100000000")},
      {"gauge_n_smear_huge", gaugeState("0.1", "100000000")},
      {"stout_n_smear_negative", fermState("STOUT_FERM_STATE", "0.1", "-1")},
      {"gauge_n_smear_negative", gaugeState("0.1", "-1")},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::InlineFatalDriver::run(argc, argv, "stout_fatal", cases, 4, 8, randomLinks);
}
