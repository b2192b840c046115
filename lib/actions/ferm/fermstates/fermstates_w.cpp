#include "actions/ferm/fermstates/fermstates_w.h"

#include <sstream>

#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/fermstates/stout_fermstate.h"

namespace Tamrik {

namespace CreatePeriodicFermStateEnv {
namespace {
bool registered = false;
}
const std::string name = "PERIODIC_FERM_STATE";

CreateFermStateW* createFerm(Fenn::XMLReader&, const std::string&) {
  return new CreatePeriodicFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
}

bool registerAll() { return registerOnce(registered, TheCreateFermStateFactory::Instance(), name, createFerm); }
} // namespace CreatePeriodicFermStateEnv

namespace CreateSimpleFermStateEnv {
namespace {
bool registered = false;
}
const std::string name = "SIMPLE_FERM_STATE";

CreateFermStateW* createFerm(Fenn::XMLReader& xml, const std::string& path) {
  return new CreateSimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(
      WilsonTypeFermBCEnv::reader(xml, path));
}

bool registerAll() { return registerOnce(registered, TheCreateFermStateFactory::Instance(), name, createFerm); }
} // namespace CreateSimpleFermStateEnv

namespace CreateFermStateEnv {
namespace {
bool registered = false;

// path is where the group stands in its own text: "/FermState" for a group
// read back by a condition reader, "FermState" for the default group.
GroupXML_t stateGroup(const std::string& key, const std::string& inner, const std::string& path) {
  Fenn::XMLBufferWriter xml_tmp;
  Fenn::push(xml_tmp, "FermState");
  Fenn::write(xml_tmp, "Name", key);
  if (!inner.empty()) {
    xml_tmp.writeXML(inner);
  }
  Fenn::pop(xml_tmp);
  GroupXML_t g;
  g.xml = xml_tmp.printCurrentContext();
  g.id = key;
  g.path = path;
  return g;
}
} // namespace

// The conditions, then every state kind in its fixed order, one entry each.
bool registerAll() {
  return registerAllOf(registered, {
                                       WilsonTypeFermBCEnv::registerAll,
                                       CreatePeriodicFermStateEnv::registerAll,
                                       CreateSimpleFermStateEnv::registerAll,
                                       CreateStoutFermStateEnv::registerAll,
                                       CreateSLICFermStateEnv::registerAll,
                                   });
}

Handle<CreateFermStateW> reader(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader top(xml, path);
  std::string key = CreateSimpleFermStateEnv::name;
  std::string subpath = ".";
  if (top.count("FermState") != 0) {
    Fenn::read(top, "FermState/Name", key);
    subpath = "FermState";
  }
  return Handle<CreateFermStateW>(TheCreateFermStateFactory::Instance().createObject(key, top, subpath));
}

GroupXML_t nullXMLGroup() { return stateGroup(CreatePeriodicFermStateEnv::name, "", "FermState"); }

GroupXML_t readGroup(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader top(xml, path);
  if (top.count("FermState") != 0) {
    return readXMLGroup(top, "FermState", "Name");
  }
  // The reader would make a simple state from a condition at this level;
  // the kept group must make the same one, not the periodic default.
  if (top.count("FermionBC") != 0) {
    Fenn::XMLReader bc(top, "FermionBC");
    std::ostringstream text;
    bc.print(text);
    return stateGroup(CreateSimpleFermStateEnv::name, text.str(), "/FermState");
  }
  if (top.count("boundary") != 0) {
    const SimpleFermBCParams p(top, ".");
    Fenn::XMLBufferWriter bc;
    write(bc, "FermionBC", p);
    return stateGroup(CreateSimpleFermStateEnv::name, bc.printCurrentContext(), "/FermState");
  }
  return nullXMLGroup();
}

Handle<CreateFermStateW> create(const GroupXML_t& group) {
  std::istringstream is(group.xml);
  Fenn::XMLReader reader(is);
  return Handle<CreateFermStateW>(TheCreateFermStateFactory::Instance().createObject(group.id, reader, group.path));
}
} // namespace CreateFermStateEnv

} // namespace Tamrik
