// One refused staggered measurement per case name (argv[1]) on a unit field
// of 6^3 x 4 stored as "g"; each must end the job with status 1 after its
// message. The test registration checks both.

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

const std::string source =
    "<elem><Name>MAKE_SOURCE_STAG</Name><Param><version>6</version><Source><version>2</version>"
    "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 "
    "0</t_srce></Source></Param>"
    "<NamedObject><gauge_id>g</gauge_id><source_id>src</source_id></NamedObject></elem>";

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

std::string asqtad(const std::string& boundary) {
  return "<FermAct>ASQTAD</FermAct><Mass>0.1</Mass><u0>1</u0><FermState><Name>SIMPLE_FERM_STATE</"
         "Name><FermionBC>"
         "<FermBC>SIMPLE_FERMBC</FermBC><boundary>" +
         boundary + "</boundary></FermionBC></FermState>";
}

const std::map<std::string, std::string>& cases() {
  static const std::map<std::string, std::string> c = {
      {"wilson",
       source + prop("<FermAct>WILSON</FermAct><Mass>0.1</Mass>" +
                     std::string("<FermState><Name>PERIODIC_FERM_STATE</Name></FermState>"))},
      {"no_fermstate", source + prop("<FermAct>ASQTAD</FermAct><Mass>0.1</Mass><u0>1</u0>")},
      {"kg_no_fermstate", source + prop("<FermAct>KLEIN_GORDON</FermAct><Mass>0.1</Mass>")},
      {"boundary_three", source + prop(asqtad("1 1 -1"))},
      {"no_convergence", source + prop(asqtad("1 1 1 -1"), "3")},
      {"duplicate_prop", source + prop(asqtad("1 1 1 1")) + prop(asqtad("1 1 1 1"))},
      {"prop_as_source",
       source + prop(asqtad("1 1 1 1")) + prop(asqtad("1 1 1 1"), "500", "q", "p")},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  if (argc < 2 || cases().count(argv[1]) == 0) {
    FennIO::cerr << "usage: propagator_stag_fatal <case>" << std::endl;
    Fenn::Fenn_abort(2);
  }
  Fenn::multi1d<int> nrow(4);
  nrow = 6;
  nrow[3] = 4;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
  try {
    Tamrik::InlineAggregateEnv::registerAll();
    auto& map = Tamrik::TheNamedObjectMap::Instance();
    map.create<Gauge>("g");
    Gauge& u = map.getData<Gauge>("g");
    u.resize(4);
    for (int mu = 0; mu < 4; ++mu)
      u[mu] = 1.0;
    std::istringstream is("<InlineMeasurements>" + cases().at(argv[1]) + "</InlineMeasurements>");
    Fenn::XMLReader xml(is);
    Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> list;
    read(xml, "/InlineMeasurements", list);
    Fenn::XMLBufferWriter out;
    push(out, "out");
    for (int i = 0; i < list.size(); ++i)
      (*list[i])(0, out);
    pop(out);
  } catch (const std::string& e) {
    FennIO::cerr << "propagator_stag_fatal: uncaught: " << e << std::endl;
    Fenn::Fenn_abort(3);
  }
  // Reaching here means the input was accepted.
  Tamrik::finalize();
  return 0;
}
