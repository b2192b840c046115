#pragma once
// APPLY_STAG_FERM_STATE: the links a staggered action would see: the
// staggered fermion state named by Param/FermState made from the gauge
// field, its links stored under output_id (file XML "gauge", the input
// field's record XML), with the plaquettes before and after. Output block
// "apply_ferm_state". Every failure ends the job with status 1; an output_id
// already in the map is refused before any output. Collective.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineStaggeredFermStateEnv {

extern const std::string name;
// The state factory is filled by the staggered action registration.
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  struct Param_t {
    GroupXML_t ferm_state;
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string output_id;
  } named_obj;
};

// Version 1 only, read and written.
void read(Fenn::XMLReader& xml, const std::string& path, Params::Param_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::Param_t& p);
void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& p);

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace Tamrik::InlineStaggeredFermStateEnv
