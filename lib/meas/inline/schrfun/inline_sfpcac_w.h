#pragma once
// SCHROEDINGER_FUNCTIONAL_PCAC: on the stored gauge field gauge_id, the
// Wilson-type action of Param (whose boundary condition must be a
// Schroedinger-functional one), its state and its propagator solver are
// handed to SFpcac (meas/schrfun/sfpcac_w.h). Output tag "SFpcac" with
// update_no, ProgramInfo, Input, Config_info, Output_version, Observables
// and the kernel's group "sfpcac". Running it is collective; it stores
// nothing. A failure to build the action, its state or its solver ends the
// job with status 1.

#include <string>

#include "fenn/xml.h"
#include "io/prop_solve_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineSFpcacEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineSFpcacEnv

struct InlineSFpcacParams {
  InlineSFpcacParams();
  // Any XML error ends the job with "InlineSFpcacParams: Caught Exception
  // reading XML: " and the reason.
  InlineSFpcacParams(Fenn::XMLReader& xml_in, const std::string& path);
  // Param, SFpcac and NamedObject (no Frequency, no xml_file).
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency;
  TamrikProp_t param;

  struct SFpcac_t {
    int decay_dir;
    bool ZVfactP;
    bool ZAfactP;
    int x0;
    int y0;
  } sfpcac;

  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;

  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineSFpcacParams::SFpcac_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineSFpcacParams::SFpcac_t& p);
void read(Fenn::XMLReader& xml, const std::string& path, InlineSFpcacParams::NamedObject_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineSFpcacParams::NamedObject_t& p);

class InlineSFpcac : public AbsInlineMeasurement {
public:
  explicit InlineSFpcac(const InlineSFpcacParams& p) : params(p) {}
  ~InlineSFpcac() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineSFpcacParams params;
};

} // namespace Tamrik
