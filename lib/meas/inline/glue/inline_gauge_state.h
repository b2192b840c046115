#pragma once
// The APPLY_GAUGE_STATE measurement: a stored gauge field passed once
// through a gauge state (boundary condition, smearing) and stored as a new
// gauge field, with the plaquette blocks before and after, in a group
// apply_gauge_state. Running it is collective.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineGaugeStateEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineGaugeStateEnv

struct InlineGaugeStateParams {
  InlineGaugeStateParams();
  // Any XML error or an unsupported version ends the job.
  InlineGaugeStateParams(Fenn::XMLReader& xml_in, const std::string& path);

  // Param and NamedObject in a group at path, readable by the constructor.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  struct Param_t {
    GroupXML_t cgs; // the GaugeState group
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string output_id;
  } named_obj;
};

// version must be 1; GaugeState is required.
void read(Fenn::XMLReader& xml, const std::string& path, InlineGaugeStateParams::Param_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineGaugeStateParams::Param_t& p);
void read(Fenn::XMLReader& xml, const std::string& path, InlineGaugeStateParams::NamedObject_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineGaugeStateParams::NamedObject_t& p);

class InlineGaugeState : public AbsInlineMeasurement {
public:
  explicit InlineGaugeState(const InlineGaugeStateParams& p) : params(p) {}
  ~InlineGaugeState() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  // An output_id already in the map ends the job before anything is
  // written.
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineGaugeStateParams params;
};

} // namespace Tamrik
