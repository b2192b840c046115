/*
 * Registers the Wilson-type boundary conditions with their factory and builds one from a parameter
 * group on request. The simple and periodic creators are defined here, while the twisted and
 * Schroedinger kinds bring their own registerAll and are only listed in the aggregate. A kind can
 * be found by reader only after its registration has run, so the aggregate belongs before the
 * reading of any fermion state.
 */
#include "actions/ferm/fermbcs/fermbcs_w.h"

#include "actions/ferm/fermbcs/fermbc_factory.h"
#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/fermbcs/schr_fermbc.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/fermbcs/twisted_fermbc.h"

namespace Tamrik {

namespace {
using FermBCW = FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
}

namespace WilsonTypeSimpleFermBCEnv {
namespace {
bool registered = false;
}
// The staggered simple kind uses the same string; the two do not collide because each fermion type
// has its own factory.
const std::string name = "SIMPLE_FERMBC";

FermBCW* createFermBC(Fenn::XMLReader& xml, const std::string& path) {
  return new SimpleFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(SimpleFermBCParams(xml, path));
}

bool registerAll() { return registerOnce(registered, TheFermBCFactory::Instance(), name, createFermBC); }
} // namespace WilsonTypeSimpleFermBCEnv

namespace WilsonTypePeriodicFermBCEnv {
namespace {
bool registered = false;
}
const std::string name = "PERIODIC_FERMBC";

FermBCW* createFermBC(Fenn::XMLReader&, const std::string&) {
  return new PeriodicFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
}

bool registerAll() { return registerOnce(registered, TheFermBCFactory::Instance(), name, createFermBC); }
} // namespace WilsonTypePeriodicFermBCEnv

namespace WilsonTypeFermBCEnv {
namespace {
bool registered = false;
}

// Every kind in its fixed order, one entry each.
bool registerAll() {
  // A new kind has to be added to this list as well, or the aggregate leaves its key out of the
  // factory.
  return registerAllOf(registered, {
                                       WilsonTypeSimpleFermBCEnv::registerAll,
                                       WilsonTypePeriodicFermBCEnv::registerAll,
                                       WilsonTypeTwistedFermBCEnv::registerAll,
                                       SchrTrivialFermBCEnv::registerAll,
                                       SchrNonPertFermBCEnv::registerAll,
                                       SchrCouplingFermBCEnv::registerAll,
                                       SchrChromoMagFermBCEnv::registerAll,
                                       SchrDirichletFermBCEnv::registerAll,
                                   });
}

Handle<FermBCW> reader(Fenn::XMLReader& xml, const std::string& path) {
  return readFermBC<Fenn::LatticeFermion>(TheFermBCFactory::Instance(), xml, path, WilsonTypeSimpleFermBCEnv::name);
}
} // namespace WilsonTypeFermBCEnv

} // namespace Tamrik
