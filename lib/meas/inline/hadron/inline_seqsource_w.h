#pragma once
// SEQSOURCE: makes a sequential source. The forward propagators named in
// NamedObject/prop_ids are taken from the named-object map and sink-smeared
// with PropSink; the source named in Param is built from them through the
// sequential-source factory and sink-smeared the same way; the time-slice
// norms of the inputs and of the result are written in an element
// seqsource, and the result is stored under seqsource_id with file XML
// seqsource and record XML "SequentialSource". Running it is collective;
// every failure ends the job with status 1 before anything is stored.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineSeqSourceEnv {

extern const std::string name;
// Registers SEQSOURCE once, after the sink smearings and every
// sequential-source family.
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Params: Caught Exception reading XML: ".
  Params(Fenn::XMLReader& xml_in, const std::string& path);
  // Param, PropSink, NamedObject.
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency;
  SeqSource_t param;
  PropSinkSmear_t sink_header;
  struct NamedObject_t {
    std::string gauge_id;
    Fenn::multi1d<std::string> prop_ids;
    std::string seqsource_id;
  } named_obj;
};

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  ~InlineMeas() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace Tamrik::InlineSeqSourceEnv
