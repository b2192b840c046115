// One refused domain-wall input per case name (argv[1]) on a unit field of
// 4^3 x 8 stored as "g": refused action parameters, solves that do not
// converge in every domain-wall solver, and MRES on propagators whose
// records it must refuse. Each must end the job with status 1 after its
// message; the test registration checks both.

#include <sstream>
#include <string>

#include "testing/inline_fatal_driver.h"

namespace {

using Tamrik::InlineFatalDriver::Cases;

const std::string source = "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
                           "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 0</t_srce>"
                           "</Source></Param><NamedObject><gauge_id>g</gauge_id><source_id>src</source_id>"
                           "</NamedObject></elem>";

const std::string bc = "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";

std::string action(const std::string& extra, const std::string& n5 = "4", const std::string& mass = "0.1") {
  return "<FermionAction><FermAct>UNPRECONDITIONED_DWF</FermAct><OverMass>1.8</OverMass><Mass>" + mass +
         "</Mass><N5>" + n5 + "</N5>" + extra + bc + "</FermionAction>";
}

std::string invert(int max_cg) {
  return "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-12</RsdCG><MaxCG>" + std::to_string(max_cg) +
         "</MaxCG></InvertParam>";
}

std::string prop(const std::string& fermact, int max_cg, bool obsvP) {
  return "<elem><Name>PROPAGATOR</Name><Param><version>10</version><quarkSpinType>FULL</quarkSpinType><obsvP>" +
         std::string(obsvP ? "true" : "false") + "</obsvP>" + fermact + invert(max_cg) +
         "</Param><NamedObject><gauge_id>g</gauge_id><source_id>src</source_id><prop_id>p</prop_id>"
         "</NamedObject></elem>";
}

std::string mres(const std::string& id) {
  return "<elem><Name>MRES</Name><Param></Param><NamedObject><gauge_id>g</gauge_id><prop_id>" + id +
         "</prop_id></NamedObject></elem>";
}

// A propagator record made by fermact, solved with max_cg, from a source
// with the given j_decay and t_source.
std::string record(const std::string& fermact, int max_cg, int j_decay, int t_source) {
  const std::string jd = "<j_decay>" + std::to_string(j_decay) + "</j_decay>";
  const std::string ts = "<t_source>" + std::to_string(t_source) + "</t_source>";
  return "<Propagator><ForwardProp><version>9</version><quarkSpinType>FULL</quarkSpinType><obsvP>false</obsvP>" +
         fermact + invert(max_cg) +
         "</ForwardProp><PropSource><version>6</version><Source><version>1</version><SourceType>POINT_SOURCE"
         "</SourceType><t_srce>0 0 0 0</t_srce>" +
         ts + jd + "</Source>" + jd + ts + "</PropSource></Propagator>";
}

void store(const std::string& id, const std::string& rec) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Fenn::LatticePropagator>(id);
  Fenn::LatticePropagator& q = map.getData<Fenn::LatticePropagator>(id);
  q = Fenn::zero;
  // A point source's worth of propagator, so that the defect has work.
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int c = 0; c < 3; ++c)
        q.elem(i).elem(a, a).elem(c, c) = Fenn::RComplex<double>(1.0, 0.0);
  std::istringstream f("<propagator><id>0</id></propagator>"), r(rec);
  Fenn::XMLReader file_xml(f), record_xml(r);
  map.get(id).setFileXML(file_xml);
  map.get(id).setRecordXML(record_xml);
}

void storeProps() {
  store("bad_decay", record(action(""), 100, 5, 0));
  store("bad_tsrc", record(action(""), 100, 3, 8));
  store("wilson", record("<FermionAction><FermAct>WILSON</FermAct><Kappa>0.12</Kappa>" + bc + "</FermionAction>",
                         100, 3, 0));
  store("pv_unconverged", record(action(""), 2, 3, 0));
}

const Cases& cases() {
  static const Cases c = {
      {"a5", source + prop(action("<a5>2</a5>"), 100, false)},
      {"n5", source + prop(action("", "1"), 100, false)},
      {"mass_one", source + prop(action("", "4", "1.0"), 100, false)},
      {"unconverged_4d", source + prop(action(""), 5, false)},
      {"unconverged_5d", source + prop(action(""), 5, true)},
      {"mres_decay", mres("bad_decay")},
      {"mres_tsrc", mres("bad_tsrc")},
      {"mres_not_dwf", mres("wilson")},
      {"mres_pv_unconverged", mres("pv_unconverged")},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::InlineFatalDriver::run(argc, argv, "dwf_meas_fatal", cases, 4, 8, storeProps);
}
