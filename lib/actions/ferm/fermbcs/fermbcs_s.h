#pragma once
// The staggered fermion boundary conditions by name: the simple kind
// ("SIMPLE_FERMBC") with its registration, the aggregate, and the reader of
// the staggered fermion states.
//
// reader and the creator are collective (the XML reader); the
// registrations are local.

#include <string>

#include "actions/ferm/fermbcs/fermbc.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

namespace StaggeredTypeSimpleFermBCEnv {
extern const std::string name;
FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>* createFermBC(Fenn::XMLReader& xml,
                                                                           const std::string& path);
bool registerAll();
} // namespace StaggeredTypeSimpleFermBCEnv

namespace StaggeredTypeFermBCEnv {
bool registerAll();
// As the Wilson-type reader, over the staggered factory.
Handle<FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>> reader(Fenn::XMLReader& xml,
                                                                             const std::string& path);
} // namespace StaggeredTypeFermBCEnv

} // namespace Tamrik
