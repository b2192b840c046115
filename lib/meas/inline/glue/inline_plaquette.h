#pragma once
// The PLAQUETTE measurement: the plaquette and link observables of a stored
// gauge field, passed through a gauge state, in a group Plaquette. Running
// it is collective.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlinePlaquetteEnv {
extern const std::string name;
bool registerAll();
} // namespace InlinePlaquetteEnv

struct InlinePlaquetteParams {
  InlinePlaquetteParams();
  // Any XML error ends the job.
  InlinePlaquetteParams(Fenn::XMLReader& xml_in, const std::string& path);

  unsigned long frequency;
  struct Param_t {
    GroupXML_t cgs; // the GaugeState group
  } param;
  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;
};

void write(Fenn::XMLWriter& xml, const std::string& path, const InlinePlaquetteParams::Param_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlinePlaquetteParams::NamedObject_t& p);

class InlinePlaquette : public AbsInlineMeasurement {
public:
  explicit InlinePlaquette(const InlinePlaquetteParams& p) : params(p) {}
  ~InlinePlaquette() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlinePlaquetteParams params;
};

} // namespace Tamrik
