// One refused propagator measurement per case name (argv[1]) on a unit
// field of 4^3 x 8 stored as "g", after a point source "src"; each must end
// the job with status 1 after its message. The test registration checks
// both, and that no refused run reports success.

#include <map>
#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

void layout() {
  Fenn::multi1d<int> nrow(4);
  nrow = 4;
  nrow[3] = 8;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

void store(const std::string& id, const std::string& record) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Fenn::LatticePropagator>(id);
  map.getData<Fenn::LatticePropagator>(id) = Fenn::zero;
  std::istringstream f("<propagator><id>0</id></propagator>"), r(record);
  Fenn::XMLReader file_xml(f), record_xml(r);
  map.get(id).setFileXML(file_xml);
  map.get(id).setRecordXML(record_xml);
}

void runList(const std::string& text) {
  Tamrik::InlineAggregateEnv::registerAll();
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Gauge>("g");
  Gauge& u = map.getData<Gauge>("g");
  u.resize(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  store("headless", "<Other><j_decay>3</j_decay></Other>");
  store("bad_decay", "<Propagator><j_decay>7</j_decay></Propagator>");
  std::istringstream is("<InlineMeasurements>" + text + "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> list;
  read(xml, "/InlineMeasurements", list);
  Fenn::XMLBufferWriter out;
  push(out, "out");
  for (int i = 0; i < list.size(); ++i) {
    (*list[i])(0, out);
  }
  pop(out);
}

const std::string source = "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
                           "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 0</t_srce>"
                           "</Source></Param><NamedObject><gauge_id>g</gauge_id><source_id>src</source_id>"
                           "</NamedObject></elem>";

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

std::string sink(const std::string& in) {
  return "<elem><Name>SINK_SMEAR</Name><Param><version>5</version><Sink><version>2</version>"
         "<SinkType>POINT_SINK</SinkType><j_decay>3</j_decay></Sink></Param><NamedObject><gauge_id>g</gauge_id>"
         "<prop_id>" +
         in + "</prop_id><smeared_prop_id>out</smeared_prop_id></NamedObject></elem>";
}

const std::map<std::string, std::string>& cases() {
  static const std::map<std::string, std::string> c = {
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
      {"qpropadd_duplicate", source + "<elem><Name>QPROPADD</Name><NamedObject><factorA>1</factorA><propA>src"
                                      "</propA><factorB>1</factorB><propB>src</propB><propApB>src</propApB>"
                                      "</NamedObject></elem>"},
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

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  if (argc < 2 || cases().count(argv[1]) == 0) {
    FennIO::cerr << "usage: propagator_fatal <case>" << std::endl;
    Fenn::Fenn_abort(2);
  }
  layout();
  try {
    runList(cases().at(argv[1]));
  } catch (const std::string& e) {
    FennIO::cerr << "propagator_fatal: uncaught: " << e << std::endl;
    Fenn::Fenn_abort(3);
  }
  // Reaching here means the input was accepted.
  Tamrik::finalize();
  return 0;
}
