#pragma once
// SINK_SMEAR_STAG: the sink of a stored staggered propagator smeared by the
// sink smearing its Param/Sink group names, the norms per time slice (along
// the j_decay of the propagator's record) before and after, and the result
// stored under smeared_prop_id with the file XML "sink_smear" and the record
// XML "SinkSmear" (the input's Propagator headers with this sink). Output
// block "sink_smear_stag". Every failure ends the job with status 1.
// Collective.

#include <string>

#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineStaggeredSinkSmearEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  PropSinkSmear_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string prop_id;
    std::string smeared_prop_id;
  } named_obj;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input);

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace Tamrik::InlineStaggeredSinkSmearEnv
