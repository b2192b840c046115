#pragma once
// HADRON_SPECTRUM: for each listed pair of stored sink-smeared propagators
// (same source kind, time slice and boundary), the propagators' headers and
// time-slice norms and, as switched on, the meson two-point functions of all
// sixteen gammas and the baryon two-point functions projected onto every
// momentum up to mom2_max, and the vector and axial currents at zero
// momentum (point sinks only). Output tag "hadspec". Running it is
// collective; it stores nothing.

#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"
#include "meas/inline/hadron/spectrum_params_w.h"

#include <string>

namespace Tamrik {

namespace InlineHadSpecEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineHadSpecEnv

struct InlineHadSpecParams {
  InlineHadSpecParams();
  // Any XML error, a version other than 1 or a negative mom2_max ends the
  // job.
  InlineHadSpecParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long run_frequency;

  struct Param_t {
    bool MesonP = false;
    bool CurrentP = false;
    bool BaryonP = false;
    bool time_rev = false;
    int mom2_max = 0;
    bool avg_equiv_mom = false;
  } param;

  struct NamedObject_t {
    std::string gauge_id;
    using Props_t = SpectrumPropPair_t;
    Fenn::multi1d<Props_t> sink_pairs;
  } named_obj;

  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineHadSpecParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineHadSpecParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path, InlineHadSpecParams::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineHadSpecParams::NamedObject_t& input);

class InlineHadSpec : public AbsInlineMeasurement {
public:
  explicit InlineHadSpec(const InlineHadSpecParams& p) : params(p) {}
  ~InlineHadSpec() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

private:

  InlineHadSpecParams params;
};

} // namespace Tamrik
