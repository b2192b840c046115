/*
 * Turns a GaugeBC group into a condition object. registerAll enters the creators of the simple,
 * periodic and six Schroedinger-functional kinds in one shared factory, and reader picks one of
 * them by the group's Name. registerAll must therefore have run before reader is called.
 */
#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"

#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "actions/gauge/gaugebcs/periodic_gaugebc.h"
#include "actions/gauge/gaugebcs/schr_gaugebc.h"
#include "actions/gauge/gaugebcs/simple_gaugebc.h"
#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik::GaugeTypeGaugeBCEnv {

namespace {
bool registered = false;
}

// Every kind in its fixed order, one entry each.
bool registerAll() {
  return registerAllOf(registered, {
                                       SimpleGaugeBCEnv::registerAll,
                                       PeriodicGaugeBCEnv::registerAll,
                                       SchrTrivialGaugeBCEnv::registerAll,
                                       SchrNonPertGaugeBCEnv::registerAll,
                                       SchrCouplingGaugeBCEnv::registerAll,
                                       SchrChromoMagGaugeBCEnv::registerAll,
                                       SchrDirichletGaugeBCEnv::registerAll,
                                       SchrSFZeroGaugeBCEnv::registerAll,
                                   });
}

Handle<GaugeBC<GaugeLinks, GaugeLinks>> reader(Fenn::XMLReader& xml_in, const std::string& path) {
  Fenn::XMLReader top(xml_in, path);
  // Checked before Name is read, so that a missing group gets its own message instead of the XML
  // reader's error.
  if (top.count("GaugeBC") == 0) {
    FennIO::cerr << "Error: GaugeBC group not found" << std::endl;
    Fenn::Fenn_abort(1);
  }
  std::string key;
  Fenn::read(top, "GaugeBC/Name", key);
  // The creator's path is relative to top, not to xml_in.
  return Handle<GaugeBC<GaugeLinks, GaugeLinks>>(TheGaugeBCFactory::Instance().createObject(key, top, "GaugeBC"));
}

} // namespace Tamrik::GaugeTypeGaugeBCEnv
