#pragma once
// The FUZZED_WILSON_LOOP measurement: the APE-fuzzed Wilson loops of
// fuzwilp (meas/glue/fuzwilp.h) of a stored gauge field, in an element
// APE_Smeared_Wilsonloop. No gauge state is applied. Running it is
// collective.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineFuzzedWilsonLoopEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineFuzzedWilsonLoopEnv

struct InlineFuzzedWilsonLoopParams {
  InlineFuzzedWilsonLoopParams();
  // Any XML error, a j_decay outside 0..3 or a negative tmax ends the job
  // after "Caught Exception reading XML: " and the reason.
  InlineFuzzedWilsonLoopParams(Fenn::XMLReader& xml_in, const std::string& path);

  unsigned long frequency;
  struct Param_t {
    int j_decay;
    int tmax;
    int n_smear;
    int BlkMax;
    Fenn::Real sm_fact;
    Fenn::Real BlkAccu;
  } param;
  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;
};

void read(Fenn::XMLReader& xml, const std::string& path,
          InlineFuzzedWilsonLoopParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineFuzzedWilsonLoopParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path,
          InlineFuzzedWilsonLoopParams::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineFuzzedWilsonLoopParams::NamedObject_t& input);

class InlineFuzzedWilsonLoop : public AbsInlineMeasurement {
public:
  explicit InlineFuzzedWilsonLoop(const InlineFuzzedWilsonLoopParams& p) : params(p) {}
  ~InlineFuzzedWilsonLoop() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  // An unknown gauge_id or a stored object of another type is thrown to the
  // caller.
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineFuzzedWilsonLoopParams params;
};

} // namespace Tamrik
