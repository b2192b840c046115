#pragma once
// APPLY_FERM_STATE: stores the links a fermion field state hands out
// (boundary conditions applied, links possibly smeared) as a new gauge
// field, with the plaquettes before and after. The stored record XML is the
// input's with the state's group added ("FermState" as the last child of
// its root), so the links cannot pass for the raw configuration. Collective;
// every failure ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineFermStateEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineFermStateEnv

struct InlineFermStateParams {
  InlineFermStateParams();
  // Any XML error ends the job after "Caught Exception reading XML: "; a
  // version other than 1 after "InlineFermStateParams::Param_t: <v>
  // unsupported.".
  InlineFermStateParams(Fenn::XMLReader& xml_in, const std::string& path);
  // Writes the version its reader accepts.
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long run_frequency;
  struct Param_t {
    GroupXML_t state_group;
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string output_id;
  } named_obj;
};

class InlineFermState : public AbsInlineMeasurement {
public:
  explicit InlineFermState(const InlineFermStateParams& p) : params(p) {}
  ~InlineFermState() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineFermStateParams params;
};

} // namespace Tamrik
