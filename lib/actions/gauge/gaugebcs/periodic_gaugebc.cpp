/*
 * Registers and builds the condition whose modify and zero do nothing; the object holds no data,
 * so the creator has no parameters to read.
 */
#include "actions/gauge/gaugebcs/periodic_gaugebc.h"

#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "fenn/console.h"

namespace Tamrik::PeriodicGaugeBCEnv {

namespace {
bool registered = false;
}

const std::string name = "PERIODIC_GAUGEBC";

GaugeBC<GaugeLinks, GaugeLinks>* createGaugeBC(Fenn::XMLReader&, const std::string&) {
  FennIO::cout << "GaugeBC Callback: Creating PeriodicGaugeBC " << std::endl;
  return new PeriodicGaugeBC;
}

bool registerAll() { return registerOnce(registered, TheGaugeBCFactory::Instance(), name, createGaugeBC); }

} // namespace Tamrik::PeriodicGaugeBCEnv
