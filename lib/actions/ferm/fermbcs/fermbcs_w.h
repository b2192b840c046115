#pragma once
// The Wilson-type fermion boundary conditions by name: the simple
// ("SIMPLE_FERMBC") and periodic ("PERIODIC_FERMBC") kinds with their
// registrations, the aggregate that registers every kind, and the reader
// through which every Wilson-type fermion state finds its condition.
//
// reader and the creators are collective (the XML reader); the
// registrations are local.

#include <string>

#include "actions/ferm/fermbcs/fermbc.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

namespace WilsonTypeSimpleFermBCEnv {
extern const std::string name;
// A simple condition from the SimpleFermBCParams at (xml, path).
FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermBC(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace WilsonTypeSimpleFermBCEnv

namespace WilsonTypePeriodicFermBCEnv {
extern const std::string name;
// Reads nothing.
FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermBC(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace WilsonTypePeriodicFermBCEnv

namespace WilsonTypeFermBCEnv {
// Every Wilson-type kind in its fixed order; the AND of their results, true
// on any later call.
bool registerAll();
// The condition inside the caller's group at path (see readFermBC): a
// FermionBC group, or a legacy boundary array read as "SIMPLE_FERMBC".
Handle<FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> reader(Fenn::XMLReader& xml, const std::string& path);
} // namespace WilsonTypeFermBCEnv

} // namespace Tamrik
