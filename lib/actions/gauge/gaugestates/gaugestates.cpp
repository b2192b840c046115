/*
 * Turns state names found in XML into creator objects through one singleton factory. Each kind's
 * registerAll enters its createCreator under its name, guarded by a registered flag, and this has
 * to happen before reader or create looks a name up. reader works from live input, while create
 * works from a group kept as text, such as the one nullXMLGroup builds.
 */
#include "actions/gauge/gaugestates/gaugestates.h"

#include <sstream>

#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "actions/gauge/gaugestates/stout_gauge_state.h"

namespace Tamrik {

namespace {
using CreateGS = CreateGaugeState<GaugeLinks, GaugeLinks>;
}

namespace CreatePeriodicGaugeStateEnv {
namespace {
bool registered = false;
}
const std::string name = "PERIODIC_GAUGE_STATE";

CreateGS* createCreator(Fenn::XMLReader&, const std::string&) { return new CreatePeriodicGaugeState; }

bool registerAll() {
  return registerOnce(registered, TheCreateGaugeStateFactory::Instance(), name, createCreator);
}
} // namespace CreatePeriodicGaugeStateEnv

namespace CreateSimpleGaugeStateEnv {
namespace {
bool registered = false;
}
const std::string name = "SIMPLE_GAUGE_STATE";

CreateGS* createCreator(Fenn::XMLReader& xml, const std::string& path) {
  return new CreateSimpleGaugeState<GaugeLinks, GaugeLinks>(GaugeTypeGaugeBCEnv::reader(xml, path));
}

bool registerAll() {
  return registerOnce(registered, TheCreateGaugeStateFactory::Instance(), name, createCreator);
}
} // namespace CreateSimpleGaugeStateEnv

namespace CreateGaugeStateEnv {
namespace {
bool registered = false;
}

// The conditions, then every state kind in its fixed order, one entry each.
bool registerAll() {
  return registerAllOf(registered, {
                                       GaugeTypeGaugeBCEnv::registerAll,
                                       CreatePeriodicGaugeStateEnv::registerAll,
                                       CreateSimpleGaugeStateEnv::registerAll,
                                       CreateStoutGaugeStateEnv::registerAll,
                                   });
}

Handle<CreateGS> reader(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader top(xml, path);
  std::string key = CreateSimpleGaugeStateEnv::name;
  std::string subpath = ".";
  if (top.count("GaugeState") != 0) {
    Fenn::read(top, "GaugeState/Name", key);
    subpath = "GaugeState";
  }
  // The creator is handed top, not xml, so subpath has to be relative to path and not to the root
  // of the caller's document.
  return Handle<CreateGS>(TheCreateGaugeStateFactory::Instance().createObject(key, top, subpath));
}

GroupXML_t nullXMLGroup() {
  Fenn::XMLBufferWriter xml_tmp;
  Fenn::push(xml_tmp, "GaugeState");
  Fenn::write(xml_tmp, "Name", CreatePeriodicGaugeStateEnv::name);
  Fenn::pop(xml_tmp);
  GroupXML_t g;
  g.xml = xml_tmp.printCurrentContext();
  // create looks up id and does not read Name from the text itself, so the two must stay equal.
  g.id = CreatePeriodicGaugeStateEnv::name;
  g.path = "GaugeState";
  return g;
}

Handle<CreateGS> create(const GroupXML_t& group) {
  std::istringstream is(group.xml);
  Fenn::XMLReader reader(is);
  // The reader ends with this call, so a creator must take everything it needs from it during
  // createObject and keep no reference to it.
  return Handle<CreateGS>(TheCreateGaugeStateFactory::Instance().createObject(group.id, reader, group.path));
}
} // namespace CreateGaugeStateEnv

} // namespace Tamrik
