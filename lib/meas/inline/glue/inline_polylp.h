#pragma once
// The POLYAKOV_LOOP measurement: the Polyakov loops of the four directions of
// a stored gauge field, in a group PolyakovLoop. The gauge-state group is
// read and kept but not applied. Running it is collective.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlinePolyakovLoopEnv {
extern const std::string name;
bool registerAll();
} // namespace InlinePolyakovLoopEnv

struct InlinePolyakovLoopParams {
  InlinePolyakovLoopParams();
  // Any XML error ends the job.
  InlinePolyakovLoopParams(Fenn::XMLReader& xml_in, const std::string& path);

  unsigned long frequency;
  struct Param_t {
    GroupXML_t cgs; // the GaugeState group
  } param;
  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;
};

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlinePolyakovLoopParams::Param_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlinePolyakovLoopParams::NamedObject_t& p);

class InlinePolyakovLoop : public AbsInlineMeasurement {
public:
  explicit InlinePolyakovLoop(const InlinePolyakovLoopParams& p) : params(p) {}
  ~InlinePolyakovLoop() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlinePolyakovLoopParams params;
};

} // namespace Tamrik
