/*
 * Turns XML into creators of staggered field states. registerAll enters both state kinds in one
 * factory under their names; reader then takes the name from the FermState group and lets the
 * matching createStag build the creator. registerAll therefore has to run before reader, and the
 * conditions a simple state reads need their own registration. nullXMLGroup works the other way
 * and writes a group that names the periodic kind.
 */
#include "actions/ferm/fermstates/ferm_createstate_aggregate_s.h"

#include "actions/ferm/fermbcs/fermbcs_s.h"
#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;

namespace StaggeredCreatePeriodicFermStateEnv {
namespace {
bool registered = false;
}
const std::string name = "PERIODIC_FERM_STATE";

CreateFermStateS* createStag(Fenn::XMLReader&, const std::string&) {
  return new CreatePeriodicFermState<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
}

bool registerAll() {
  return registerOnce(registered, TheStaggeredCreateFermStateFactory::Instance(), name, createStag);
}
} // namespace StaggeredCreatePeriodicFermStateEnv

namespace StaggeredCreateSimpleFermStateEnv {
namespace {
bool registered = false;
}
const std::string name = "SIMPLE_FERM_STATE";

CreateFermStateS* createStag(Fenn::XMLReader& xml, const std::string& path) {
  return new CreateSimpleFermState<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>(
      StaggeredTypeFermBCEnv::reader(xml, path));
}

bool registerAll() {
  return registerOnce(registered, TheStaggeredCreateFermStateFactory::Instance(), name, createStag);
}
} // namespace StaggeredCreateSimpleFermStateEnv

namespace StaggeredCreateFermStateEnv {
namespace {
bool registered = false;
}

bool registerAll() {
  return registerAllOf(registered, {StaggeredCreatePeriodicFermStateEnv::registerAll,
                                    StaggeredCreateSimpleFermStateEnv::registerAll});
}

Handle<CreateFermStateS> reader(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader top(xml, path);
  // The XML is the same on every node, so every node stops here alike.
  if (top.count("FermState") == 0) {
    FennIO::cerr << "Error: FermState group not found" << std::endl;
    Fenn::Fenn_abort(1);
  }
  std::string key;
  Fenn::read(top, "FermState/Name", key);
  // The path "FermState" is relative to the sub-reader, so a simple state looks for its condition
  // inside the FermState group; one placed beside the group is not used.
  return Handle<CreateFermStateS>(
      TheStaggeredCreateFermStateFactory::Instance().createObject(key, top, "FermState"));
}

GroupXML_t nullXMLGroup() {
  Fenn::XMLBufferWriter xml_tmp;
  Fenn::push(xml_tmp, "FermState");
  Fenn::write(xml_tmp, "Name", StaggeredCreatePeriodicFermStateEnv::name);
  Fenn::pop(xml_tmp);
  GroupXML_t g;
  g.xml = xml_tmp.printCurrentContext();
  // The id repeats the Name written above from the same constant, so key and text can't drift
  // apart.
  g.id = StaggeredCreatePeriodicFermStateEnv::name;
  g.path = "";
  return g;
}
} // namespace StaggeredCreateFermStateEnv

} // namespace Tamrik
