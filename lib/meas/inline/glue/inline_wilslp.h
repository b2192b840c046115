#pragma once
// The WILSLP measurement: Wilson loops (space-like, time-like, off-axis, as
// the bits of kind select) of a stored gauge field passed through a gauge
// state, in a group WilsonLoop. Running it is collective.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineWilsonLoopEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineWilsonLoopEnv

struct InlineWilsonLoopParams {
  InlineWilsonLoopParams();
  // Any XML error, an unsupported version or a j_decay or t_dir that is not
  // a direction ends the job.
  InlineWilsonLoopParams(Fenn::XMLReader& xml_in, const std::string& path);

  unsigned long frequency;
  struct Param_t {
    int kind = 0;    // bits: 1 space-like, 2 time-like, 4 off-axis
    int j_decay = 0; // the time-like side of the time-like sets
    int t_dir = 0;   // a further direction kept out of the spatial ones
    GroupXML_t cgs;  // the GaugeState group
  } param;
  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;
};

// version must be 3; j_decay and t_dir outside 0..3 throw a std::string.
void read(Fenn::XMLReader& xml, const std::string& path, InlineWilsonLoopParams::Param_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineWilsonLoopParams::Param_t& p);
void read(Fenn::XMLReader& xml, const std::string& path, InlineWilsonLoopParams::NamedObject_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineWilsonLoopParams::NamedObject_t& p);

class InlineWilsonLoop : public AbsInlineMeasurement {
public:
  explicit InlineWilsonLoop(const InlineWilsonLoopParams& p) : params(p) {}
  ~InlineWilsonLoop() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineWilsonLoopParams params;
};

} // namespace Tamrik
