#pragma once
// SINK_SMEAR: smears the sink end of a stored propagator with the sink
// smearing its Sink group names, writes the time-slice norms before and
// after (along the first j_decay of the propagator's record), and stores
// the smeared copy under a new id with a "SinkSmear" record XML (the sink
// header with the solve, source and gauge headers of the input). The input
// propagator is not changed. Collective; every failure ends the job with
// status 1 and stores nothing.

#include <string>

#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineSinkSmearEnv {

extern const std::string name;
// Registers SINK_SMEAR once, with the sink smearings.
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Params: Caught Exception reading
  // XML: ".
  Params(Fenn::XMLReader& xml_in, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long run_frequency;
  PropSinkSmear_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string prop_id;
    std::string smeared_prop_id;
  } named_obj;
};

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  ~InlineMeas() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace Tamrik::InlineSinkSmearEnv
