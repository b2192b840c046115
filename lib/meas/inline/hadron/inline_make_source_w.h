#pragma once
// MAKE_SOURCE: builds a propagator-shaped quark source by the construction
// its Source group names, on a gauge field from the named-object map,
// writes the source's time-slice norm (direction 3) in an element
// make_source, and stores the source under a new id with a "MakeSource"
// record XML (the source header, the generator seed it was drawn from, the
// gauge field's record). Running it is collective; every failure ends the
// job with status 1 before anything is stored.

#include <string>

#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineMakeSourceEnv {
extern const std::string name;
// Registers MAKE_SOURCE once, with every source construction.
bool registerAll();
} // namespace InlineMakeSourceEnv

struct InlineMakeSourceParams {
  InlineMakeSourceParams();
  // Any XML error ends the job after "InlineMakeSourceParams: Caught
  // Exception reading XML: ".
  InlineMakeSourceParams(Fenn::XMLReader& xml_in, const std::string& path);
  // Param, then NamedObject.
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long run_frequency;
  PropSourceConst_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string source_id;
  } named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path,
          InlineMakeSourceParams::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineMakeSourceParams::NamedObject_t& input);

class InlineMakeSource : public AbsInlineMeasurement {
public:
  explicit InlineMakeSource(const InlineMakeSourceParams& p) : params(p) {}
  ~InlineMakeSource() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineMakeSourceParams params;
};

} // namespace Tamrik
