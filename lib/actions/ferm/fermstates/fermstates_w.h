#pragma once
// The Wilson-type fermion states by name: Tamrik::TheCreateFermStateFactory,
// the periodic ("PERIODIC_FERM_STATE") and simple ("SIMPLE_FERM_STATE")
// kinds with their registrations, and Tamrik::CreateFermStateEnv: the
// aggregate that registers the fermion conditions and every state kind, the
// reader of an optional FermState group, the default group, and the group a
// parameter record keeps for later use.
//
// reader, readGroup and the creators are collective (the XML reader); the
// registrations and the default group are local.

#include <string>

#include "actions/ferm/fermstates/fermstate.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

using CreateFermStateW = CreateFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

using CreateFermStateFactory =
    ObjectFactory<CreateFermStateW, std::string, Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  CreateFermStateW* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheCreateFermStateFactory = SingletonHolder<CreateFermStateFactory>;

namespace CreatePeriodicFermStateEnv {
extern const std::string name;
// Ignores both arguments.
CreateFermStateW* createFerm(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace CreatePeriodicFermStateEnv

namespace CreateSimpleFermStateEnv {
extern const std::string name;
// The condition read by WilsonTypeFermBCEnv::reader(xml, path).
CreateFermStateW* createFerm(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace CreateSimpleFermStateEnv

namespace CreateFermStateEnv {
// The Wilson-type fermion conditions, then every state kind in its fixed
// order.
bool registerAll();
// The creator named by FermState/Name under path, given (sub-reader,
// "FermState"); without a FermState group the simple state, reading its
// condition from the caller's own level (sub-reader, "."), so a FermionBC
// group or boundary array beside the owner's parameters applies. An unknown
// name lists the registered ones and throws the factory's std::string.
Handle<CreateFermStateW> reader(Fenn::XMLReader& xml, const std::string& path);
// The group that names the periodic state: id "PERIODIC_FERM_STATE", path
// "FermState".
GroupXML_t nullXMLGroup();
// The state group of the owner's parameters at path, for a record that keeps
// it and makes the state later: the FermState group itself when present;
// without one, a simple-state group carrying the FermionBC group or the
// boundary array beside the owner's parameters (so the condition the user
// gave survives the round trip); with neither, the default group.
GroupXML_t readGroup(Fenn::XMLReader& xml, const std::string& path);
// The creator a stored group names: a reader over the group's text, the
// factory key id and the group's path.
Handle<CreateFermStateW> create(const GroupXML_t& group);
} // namespace CreateFermStateEnv

} // namespace Tamrik
