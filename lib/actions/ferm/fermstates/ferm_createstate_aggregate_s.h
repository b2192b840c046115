#pragma once
// The staggered fermion states by name: Tamrik::TheStaggeredCreateFermStateFactory
// with the periodic ("PERIODIC_FERM_STATE") and simple ("SIMPLE_FERM_STATE")
// kinds, separate from the Wilson-type factory so that only the staggered
// conditions can be named; and Tamrik::StaggeredCreateFermStateEnv: the
// aggregate of both kinds, the reader of the required FermState group and
// the default group.
//
// reader and the creators are collective (the XML reader); the
// registrations and the default group are local.

#include <string>

#include "actions/ferm/fermstates/fermstate.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

using CreateFermStateS = CreateFermState<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
using FermStateS = FermState<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
using FermBCS = FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

using StaggeredCreateFermStateFactory =
    ObjectFactory<CreateFermStateS, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  CreateFermStateS* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheStaggeredCreateFermStateFactory = SingletonHolder<StaggeredCreateFermStateFactory>;

namespace StaggeredCreatePeriodicFermStateEnv {
extern const std::string name;
// Reads nothing.
CreateFermStateS* createStag(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace StaggeredCreatePeriodicFermStateEnv

namespace StaggeredCreateSimpleFermStateEnv {
extern const std::string name;
// The condition read by StaggeredTypeFermBCEnv::reader(xml, path).
CreateFermStateS* createStag(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace StaggeredCreateSimpleFermStateEnv

namespace StaggeredCreateFermStateEnv {
// Both state kinds, periodic first; the conditions are registered apart.
bool registerAll();
// The creator named by FermState/Name under path, given (sub-reader,
// "FermState"). Without a FermState group: "Error: FermState group not
// found" and the job ends with status 1 on every node. An unknown name lists
// the registered ones and throws the factory's std::string.
Handle<CreateFermStateS> reader(Fenn::XMLReader& xml, const std::string& path);
// The group that names the periodic state: id "PERIODIC_FERM_STATE", empty path.
GroupXML_t nullXMLGroup();
} // namespace StaggeredCreateFermStateEnv

} // namespace Tamrik
