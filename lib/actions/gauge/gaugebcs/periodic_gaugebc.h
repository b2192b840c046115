#pragma once
// Tamrik::PeriodicGaugeBC ("PERIODIC_GAUGEBC"): the gauge condition that
// changes nothing, with its registration. Local.

#include <string>

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/xml.h"

namespace Tamrik {

class PeriodicGaugeBC : public GaugeBC<GaugeLinks, GaugeLinks> {
public:
  void modify(GaugeLinks&) const override {}
  void zero(GaugeLinks&) const override {}
  bool nontrivialP() const override { return false; }
};

namespace PeriodicGaugeBCEnv {
extern const std::string name;
// Ignores both arguments.
GaugeBC<GaugeLinks, GaugeLinks>* createGaugeBC(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace PeriodicGaugeBCEnv

} // namespace Tamrik
