#pragma once
// The COULOMB_GAUGEFIX measurement: a copy of a stored gauge field fixed to
// Coulomb gauge (j_decay 0..3 left out) or Landau gauge (any other j_decay)
// by relaxation, checked for unitarity and stored as a new gauge field, with
// the parameters, the iteration count, whether the fixing converged and the
// plaquette blocks before and after, in a group CoulGauge. Running it is
// collective.

#include <string>

#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineCoulGaugeEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Any XML error or an unsupported version ends the job.
  Params(Fenn::XMLReader& xml_in, const std::string& path);

  // Param (version 1) and NamedObject in a group at path, readable by the
  // constructor; the frequency is not written.
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  struct Param_t {
    Fenn::Real GFAccu; // relative change of the functional that ends the fixing
    int GFMax = 0;     // most relaxation sweeps
    bool OrDo = false; // over-relaxation
    Fenn::Real OrPara; // its angle factor
    int j_decay = 0;   // the direction left out; not a direction: Landau gauge
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string gfix_id;
  } named_obj;
};

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  ~InlineMeas() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  // A gfix_id already in the map ends the job before anything is written;
  // so does a fixing whose functional stops being a finite number.
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace Tamrik::InlineCoulGaugeEnv
