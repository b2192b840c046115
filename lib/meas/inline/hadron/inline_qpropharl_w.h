#pragma once
// QPROPHARL: copies the propagator of one record file into another in a
// chosen volume format (single file, one per node, partitioned), with the
// same file XML and record XML, and writes the two XMLs and the
// propagator's time-slice norm. Touches no named object. Collective; a
// file that cannot be read or written (open, data or close) ends the job
// with status 1.

#include <string>

#include "fenn/fennfile.h"
#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineQpropHarlEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineQpropHarlEnv

struct InlineQpropHarlParams {
  InlineQpropHarlParams();
  // Any XML error ends the job after "InlineQpropHarlParams: Caught
  // Exception reading XML: "; a version other than 1 after "Input
  // parameter version <v> unsupported.".
  InlineQpropHarlParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long run_frequency;
  struct Param_t {
  } param;
  struct Prop_t {
    std::string prop_in_file;
    std::string prop_out_file;
    Fenn::Fenn_volfmt_t prop_out_volfmt;
  } prop;
};

class InlineQpropHarl : public AbsInlineMeasurement {
public:
  explicit InlineQpropHarl(const InlineQpropHarlParams& p) : params(p) {}
  ~InlineQpropHarl() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineQpropHarlParams params;
};

} // namespace Tamrik
