#pragma once
// PROPAGATOR_STAG: a staggered propagator solved for a staggered source from
// the named-object map with the staggered action its Param/FermionAction
// group names (one solve per source colour), stored under prop_id with the
// file XML "propagator" and the record XML "Propagator" (for a made source:
// ForwardProp, PropSource, RNG, and the Config_info of the gauge field solved
// on) or "SequentialProp" (for a sequential source). Output block
// "propagator_stag" with the source and propagator norms per slice of
// direction 3 and the summed iteration count. Every failure ends the job
// with status 1. Collective.

#include <string>

#include "fenn/xml.h"
#include "io/prop_solve_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineStaggeredPropagatorEnv {

extern const std::string name;
// The staggered actions first, then the measurement.
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Params: Caught Exception reading XML: ".
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  TamrikProp_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string source_id;
    std::string prop_id;
  } named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input);

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);
  Params params;
};

} // namespace Tamrik::InlineStaggeredPropagatorEnv
