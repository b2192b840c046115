// One refused propagator measurement per case name (argv[1]) on a unit
// field of 4^3 x 8 stored as "g", after a point source "src"; each must end
// the job with status 1 after its message. The test registration checks
// both, and that no refused run reports success.

#include <sstream>
#include <string>

#include "testing/inline_fatal_driver.h"

namespace {

using Tamrik::InlineFatalDriver::Cases;

// Puts a zero propagator into the named object map under the given id, with a fixed file header
// and the given text as its record. The entry has to be created before getData and get can reach
// it. As the field is zero in both entries made here, they differ in their record alone.
void store(const std::string& id, const std::string& record) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Fenn::LatticePropagator>(id);
  map.getData<Fenn::LatticePropagator>(id) = Fenn::zero;
  std::istringstream f("<propagator><id>0</id></propagator>"), r(record);
  Fenn::XMLReader file_xml(f), record_xml(r);
  map.get(id).setFileXML(file_xml);
  map.get(id).setRecordXML(record_xml);
}

// Propagators whose headers the sink smearing must refuse.
void storeHeaders() {
  // The decay direction is a good one here; what is wrong is the root, which is not Propagator.
  store("headless", "<Other><j_decay>3</j_decay></Other>");
  // The root is right here, but direction 7 lies outside 0 to 3, the directions of a
  // four-dimensional lattice.
  store("bad_decay", "<Propagator><j_decay>7</j_decay></Propagator>");
}

// Goes in front of the cases whose next step reads "src" or collides with it. Cases that work on
// the headers stored beforehand leave it out.
const std::string source = "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
                           "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 0</t_srce>"
                           "</Source></Param><NamedObject><gauge_id>g</gauge_id><source_id>src</source_id>"
                           "</NamedObject></elem>";

// The defaults chain onto the source element: read "src", write "p". The duplicate case passes
// "src" as the output too, a name the source step has already taken.
std::string prop(const std::string& action, int max_cg, const std::string& src = "src",
                 const std::string& out = "p") {
  return "<elem><Name>PROPAGATOR</Name><Param><version>10</version><quarkSpinType>FULL</quarkSpinType>"
         "<obsvP>false</obsvP><FermionAction><FermAct>" +
         action +
         "</FermAct><Kappa>0.12</Kappa><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary>"
         "</FermionBC></FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-12</RsdCG><MaxCG>" +
         std::to_string(max_cg) + "</MaxCG></InvertParam></Param><NamedObject><gauge_id>g</gauge_id><source_id>" +
         src + "</source_id><prop_id>" + out + "</prop_id></NamedObject></elem>";
}

// This j_decay is the request's own and is independent of the one in the propagator's record. With
// "bad_decay" and 7 the two agree, so that case cannot be refused for a mere mismatch between
// them.
std::string sink(const std::string& in, int j_decay = 3) {
  return "<elem><Name>SINK_SMEAR</Name><Param><version>5</version><Sink><version>2</version>"
         "<SinkType>POINT_SINK</SinkType><j_decay>" +
         std::to_string(j_decay) +
         "</j_decay></Sink></Param><NamedObject><gauge_id>g</gauge_id><prop_id>" + in +
         "</prop_id><smeared_prop_id>out</smeared_prop_id></NamedObject></elem>";
}

// The factors are strings, so 1e308 reaches the XML exactly as typed. Each factor is finite by
// itself; the sum passes the largest double, about 1.8e308.
std::string qpropadd(const std::string& a, const std::string& b, const std::string& out) {
  return "<elem><Name>QPROPADD</Name><NamedObject><factorA>" + a +
         "</factorA><propA>src</propA><factorB>" + b + "</factorB><propB>src</propB><propApB>" +
         out + "</propApB></NamedObject></elem>";
}

const Cases& cases() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. Elements joined with + run in that order within one job. "not_converged" allows 5
  // iterations for a residual of 1e-12.
  static const Cases c = {
      {"not_converged", source + prop("WILSON", 5)},
      {"unknown_fermact", source + prop("BOGUS", 100)},
      {"no_header", prop("WILSON", 100, "headless")},
      {"duplicate_prop", source + prop("WILSON", 100, "src", "src")},
      {"sink_no_header", "<elem><Name>SINK_SMEAR</Name><Param><version>5</version><Sink><version>2</version>"
                         "<SinkType>POINT_SINK</SinkType><j_decay>3</j_decay></Sink></Param><NamedObject>"
                         "<gauge_id>g</gauge_id><prop_id>headless</prop_id><smeared_prop_id>out"
                         "</smeared_prop_id></NamedObject></elem>"},
      {"sink_missing", sink("nothere")},
      {"sink_bad_decay", sink("bad_decay")},
      {"sink_param_decay", sink("bad_decay", 7)},
      {"qpropadd_duplicate", source + qpropadd("1", "1", "src")},
      // The point source is 1 at the origin: 2e308 there is no number.
      {"qpropadd_overflow", source + qpropadd("1e308", "1e308", "sum")},
      {"fermstate_version", "<elem><Name>APPLY_FERM_STATE</Name><Param><version>2</version><FermState><Name>"
                            "PERIODIC_FERM_STATE</Name></FermState></Param><NamedObject><gauge_id>g</gauge_id>"
                            "<output_id>v</output_id></NamedObject></elem>"},
      {"qpropharl_version", "<elem><Name>QPROPHARL</Name><Param><version>2</version></Param><Prop><prop_in_file>a"
                            "</prop_in_file><prop_out_file>b</prop_out_file><prop_out_volfmt>SINGLEFILE"
                            "</prop_out_volfmt></Prop></elem>"},
  };
  return c;
}

} // namespace

// The case table and the header setup are handed over as functions and not called here, so no
// lattice field is created before the driver takes control.
int main(int argc, char** argv) {
  return Tamrik::InlineFatalDriver::run(argc, argv, "propagator_fatal", cases, 4, 8, storeHeaders);
}
