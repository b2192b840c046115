#pragma once
// STOCH_BARYON: baryon operators estimated from three quarks given as
// diluted Z(N) noise sources and their solutions (one record file per
// dilution). A baryon operator made by name from the baryon-operator
// factory is applied to every triple of dilutions, for each of six
// orderings of the quarks: to the sources (sign MINUS) for the source
// operator and to the solutions (PLUS) for the sink operator; every
// component it returns is projected on momenta. Both records go into one
// record file ("operator_file"). Only the gauge field comes from the
// named-object map. Running is collective.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"
#include "meas/inline/hadron/inline_stoch_meson_w.h"

namespace Tamrik {

namespace InlineStochBaryonEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineStochBaryonEnv

struct InlineStochBaryonParams {
  InlineStochBaryonParams(Fenn::XMLReader& xml_in, const std::string& path);
  // Param is echoed as version 1 with mom2_max alone.
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency = 1;
  struct Param_t {
    int mom2_max = 0;
    std::string baryon_operator;      // the whole "BaryonOperator" group
    std::string baryon_operator_type; // its "BaryonOperatorType"
  } param;
  struct NamedObject_t {
    StochQuarkFiles_t prop;
    std::string gauge_id;
  } named_obj;
  std::string xml_file;
};

class InlineStochBaryon : public AbsInlineMeasurement {
public:
  explicit InlineStochBaryon(const InlineStochBaryonParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);
  InlineStochBaryonParams params;
};

} // namespace Tamrik
