#pragma once
// SEQPROP_TEST: the loop-back test of a sequential propagator. The
// sequential propagator named in NamedObject/seqprop_id is source-smeared
// with PropSourceSmear and tied back to its forward source point through the
// sequential source named in its own record; the two-point value at the
// sink is computed from the forward propagators named in sink_ids. Both, their
// difference and the squared moduli are written in LoopBackTest, with the
// records and time-slice norms of every propagator. Running it is
// collective; every failure ends the job with status 1.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineSeqPropTestEnv {

extern const std::string name;
// Registers SEQPROP_TEST once, after the source smearings and every
// sequential-source family.
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Params: Caught Exception reading XML: ".
  Params(Fenn::XMLReader& xml_in, const std::string& path);
  // PropSourceSmear, NamedObject.
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency;
  PropSourceSmear_t source_header;
  struct NamedObject_t {
    std::string gauge_id;
    Fenn::multi1d<std::string> sink_ids;
    std::string seqprop_id;
    int gamma_insertion;
  } named_obj;
  std::string xml_file;
};

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  ~InlineMeas() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  Params params;
};

} // namespace Tamrik::InlineSeqPropTestEnv
