// One refused staggered measurement per case name (argv[1]) on a unit field
// of 6^3 x 4 stored as "g"; each must end the job with status 1 after its
// message. The test registration checks both.

#include <string>

#include "testing/inline_fatal_driver.h"

namespace {

using Tamrik::InlineFatalDriver::Cases;

// Stores a point source as "src" on the field "g". Every case starts with it, so the
// PROPAGATOR_STAG element that follows has a source to find.
const std::string source =
    "<elem><Name>MAKE_SOURCE_STAG</Name><Param><version>6</version><Source><version>2</version>"
    "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 "
    "0</t_srce></Source></Param>"
    "<NamedObject><gauge_id>g</gauge_id><source_id>src</source_id></NamedObject></elem>";

// Builds one propagator element. The defaults describe an ordinary solve, so that a case changes
// just the argument it is about.
std::string prop(const std::string& action, const std::string& maxcg = "500",
                 const std::string& prop_id = "p", const std::string& source_id = "src") {
  return "<elem><Name>PROPAGATOR_STAG</Name><Param><version>9</version><quarkSpinType>FULL</"
         "quarkSpinType>"
         "<obsvP>false</obsvP><FermionAction>" +
         action +
         "</FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-12</RsdCG><MaxCG>" +
         maxcg + "</MaxCG></InvertParam></Param><NamedObject><gauge_id>g</gauge_id><source_id>" +
         source_id + "</source_id><prop_id>" + prop_id + "</prop_id></NamedObject></elem>";
}

// The boundary and u0 are pasted in as text, which lets a case pass three boundary entries or a
// zero u0.
std::string asqtad(const std::string& boundary, const std::string& u0 = "1") {
  return "<FermAct>ASQTAD</FermAct><Mass>0.1</Mass><u0>" + u0 +
         "</u0><FermState><Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>SIMPLE_FERMBC</"
         "FermBC><boundary>" +
         boundary + "</boundary></FermionBC></FermState>";
}

// Each case pairs its name with the measurements to run. In no_convergence 3 iterations cannot
// reach a residual of 1e-12; duplicate_prop stores "p" twice; prop_as_source names the propagator
// "p" as its source but stores under "q", so the refusal cannot come from a name already taken.
const Cases& cases() {
  static const Cases c = {
      {"wilson",
       source + prop("<FermAct>WILSON</FermAct><Mass>0.1</Mass>" +
                     std::string("<FermState><Name>PERIODIC_FERM_STATE</Name></FermState>"))},
      {"no_fermstate", source + prop("<FermAct>ASQTAD</FermAct><Mass>0.1</Mass><u0>1</u0>")},
      {"kg_no_fermstate", source + prop("<FermAct>KLEIN_GORDON</FermAct><Mass>0.1</Mass>")},
      {"boundary_three", source + prop(asqtad("1 1 -1"))},
      {"u0_zero", source + prop(asqtad("1 1 1 1", "0"))},
      {"no_convergence", source + prop(asqtad("1 1 1 -1"), "3")},
      {"duplicate_prop", source + prop(asqtad("1 1 1 1")) + prop(asqtad("1 1 1 1"))},
      {"prop_as_source",
       source + prop(asqtad("1 1 1 1")) + prop(asqtad("1 1 1 1"), "500", "q", "p")},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::InlineFatalDriver::run(argc, argv, "propagator_stag_fatal", cases, 6, 4);
}
