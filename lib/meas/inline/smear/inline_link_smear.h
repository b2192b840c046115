#pragma once
// The LINK_SMEAR measurement: takes a gauge field from the named-object map,
// applies a link smearing chosen by name from the link-smearing factory (its
// parameters are the measurement's own Param element, key LinkSmearingType),
// writes the plaquette and link observables before and after in an element
// linksmear, and stores the smeared field under a new id. Running it is
// collective.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineLinkSmearEnv {
extern const std::string name;
// Registers LINK_SMEAR once, together with the link smearings it creates.
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Caught Exception reading XML: ".
  Params(Fenn::XMLReader& xml_in, const std::string& path);
  // The Param element as it was read, then NamedObject; not the frequency.
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency;
  GroupXML_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string linksmear_id;
  } named_obj;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input);

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  ~InlineMeas() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  // An unknown gauge_id, a stored object of another type or a linksmear_id
  // already in the map is thrown to the caller before anything is written;
  // an error in creating or applying the smearing ends the job.
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace InlineLinkSmearEnv

} // namespace Tamrik
