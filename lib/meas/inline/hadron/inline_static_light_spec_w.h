#pragma once
// STATIC_LIGHT_SPECTRUM: for each listed pair of stored sink-smeared light
// propagators (same source kind, time slice and boundary), the static-light
// mesons, the static-light-light baryons and the static-light meson-meson
// potentials at zero momentum, as switched on; the static quark is built
// from the gauge links inside the kernels and runs along direction 3.
// Output tag "StaticLightSpec". Running it is collective; it stores
// nothing.

#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"
#include "meas/inline/hadron/spectrum_params_w.h"

#include <string>

namespace Tamrik {

namespace InlineStaticLightSpecEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineStaticLightSpecEnv

struct InlineStaticLightSpecParams {
  InlineStaticLightSpecParams();
  // Any XML error or a version other than 1 ends the job.
  InlineStaticLightSpecParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long run_frequency;

  struct Param_t {
    bool MesonP = false;
    bool BaryonP = false;
    bool MesonPot = false;
    bool BaryonPot = false;
  } param;

  struct NamedObject_t {
    std::string gauge_id;
    using Props_t = SpectrumPropPair_t;
    Fenn::multi1d<Props_t> sink_pairs;
  } named_obj;

  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineStaticLightSpecParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineStaticLightSpecParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path, InlineStaticLightSpecParams::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineStaticLightSpecParams::NamedObject_t& input);

class InlineStaticLightSpec : public AbsInlineMeasurement {
public:
  explicit InlineStaticLightSpec(const InlineStaticLightSpecParams& p) : params(p) {}
  ~InlineStaticLightSpec() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

private:
  InlineStaticLightSpecParams params;
};

} // namespace Tamrik
