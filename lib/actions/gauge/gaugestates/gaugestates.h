#pragma once
// The gauge states by name: Tamrik::TheCreateGaugeStateFactory, the simple
// ("SIMPLE_GAUGE_STATE") and periodic ("PERIODIC_GAUGE_STATE") kinds with
// their registrations, and Tamrik::CreateGaugeStateEnv: the aggregate that
// registers the gauge conditions and every state kind, the reader of an
// optional GaugeState group and the default group.
//
// reader and the creators are collective (the XML reader); the
// registrations and the default group are local.

#include <string>

#include "actions/gauge/gaugestates/gauge_state.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

using CreateGaugeStateFactory =
    ObjectFactory<CreateGaugeState<GaugeLinks, GaugeLinks>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  CreateGaugeState<GaugeLinks, GaugeLinks>* (*)(Fenn::XMLReader&, const std::string&),
                  StringFactoryError>;

using TheCreateGaugeStateFactory = SingletonHolder<CreateGaugeStateFactory>;

namespace CreatePeriodicGaugeStateEnv {
extern const std::string name;
// Ignores both arguments.
CreateGaugeState<GaugeLinks, GaugeLinks>* createCreator(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace CreatePeriodicGaugeStateEnv

namespace CreateSimpleGaugeStateEnv {
extern const std::string name;
// The gauge condition read by GaugeTypeGaugeBCEnv::reader(xml, path).
CreateGaugeState<GaugeLinks, GaugeLinks>* createCreator(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace CreateSimpleGaugeStateEnv

namespace CreateGaugeStateEnv {
// The gauge conditions, then every state kind in its fixed order.
bool registerAll();
// The creator named by GaugeState/Name under path, given (sub-reader,
// "GaugeState"); without a GaugeState group the simple state, reading its
// condition from the caller's own level (sub-reader, "."). An unknown name
// lists the registered ones and throws the factory's std::string.
Handle<CreateGaugeState<GaugeLinks, GaugeLinks>> reader(Fenn::XMLReader& xml, const std::string& path);
// The group that names the periodic state: id "PERIODIC_GAUGE_STATE", path
// "GaugeState".
GroupXML_t nullXMLGroup();
// The creator a stored group names: a reader over the group's text, the
// factory key id and the group's path.
Handle<CreateGaugeState<GaugeLinks, GaugeLinks>> create(const GroupXML_t& group);
} // namespace CreateGaugeStateEnv

} // namespace Tamrik
