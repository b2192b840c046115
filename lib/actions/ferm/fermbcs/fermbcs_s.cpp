/*
 * Makes the simple boundary condition available to staggered fermions: registerAll puts its
 * creator into the staggered factory, and reader later looks the key up there. Registration
 * therefore has to run before the first call of reader, or the factory does not know the key.
 */
#include "actions/ferm/fermbcs/fermbcs_s.h"

#include "actions/ferm/fermbcs/fermbc_factory.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"

namespace Tamrik {

namespace StaggeredTypeSimpleFermBCEnv {
namespace {
bool registered = false;
}
const std::string name = "SIMPLE_FERMBC";

FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>* createFermBC(Fenn::XMLReader& xml,
                                                                           const std::string& path) {
  return new SimpleFermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>(SimpleFermBCParams(xml, path));
}

bool registerAll() { return registerOnce(registered, TheStaggeredFermBCFactory::Instance(), name, createFermBC); }
} // namespace StaggeredTypeSimpleFermBCEnv

namespace StaggeredTypeFermBCEnv {
namespace {
bool registered = false;
}

bool registerAll() { return registerAllOf(registered, {StaggeredTypeSimpleFermBCEnv::registerAll}); }

Handle<FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>> reader(Fenn::XMLReader& xml,
                                                                             const std::string& path) {
  // The simple kind's name goes in as legacyKey, so a group with only a boundary array is built by
  // the creator above.
  return readFermBC<Fenn::LatticeStaggeredFermion>(TheStaggeredFermBCFactory::Instance(), xml, path,
                                                   StaggeredTypeSimpleFermBCEnv::name);
}
} // namespace StaggeredTypeFermBCEnv

} // namespace Tamrik
