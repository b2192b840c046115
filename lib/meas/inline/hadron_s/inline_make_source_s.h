#pragma once
// MAKE_SOURCE_STAG: a staggered source (LatticeStaggeredPropagator, one
// colour column per solve) built on the gauge field by the source
// construction its Param/Source group names, its norm per slice of
// direction 3 written, and the source stored under source_id with the file
// XML "make_source" and the record XML "MakeSource" (PropSource, RNG,
// Config_info). Output block "make_source_stag". Every failure ends the job
// with status 1. Collective.

#include <string>

#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineStaggeredMakeSourceEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Params: Caught Exception reading XML: ".
  Params(Fenn::XMLReader& xml, const std::string& path);
  // Param, then NamedObject.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  PropSourceConst_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string source_id;
  } named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input);

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);
  Params params;
};

} // namespace Tamrik::InlineStaggeredMakeSourceEnv
