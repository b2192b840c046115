#pragma once
// STAG_TO_WILS: a stored staggered propagator G turned into a four-spinor
// propagator W(x) = Gamma(P(x)) (1 x G(x)) Gamma(n_src)^dag, with P(x) the
// hypercube corner of the sink site (bit mu = x_mu mod 2) and n_src that of
// the source position in the propagator's record; stored under wils_id with
// the file XML "propagator" and a copy of the input's record. Output block
// "stag_to_wils" with both time-slice norms (W's is four times G's, the
// Gammas being unitary). Every failure ends the job with status 1.
// Collective.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineStagToWilsEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineStagToWilsEnv

struct InlineStagToWilsParams {
  InlineStagToWilsParams();
  InlineStagToWilsParams(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long run_frequency;
  struct NamedObject_t {
    std::string stag_id;
    std::string wils_id;
  } named_obj;
  std::string xml_file;
};

class InlineStagToWils : public AbsInlineMeasurement {
public:
  explicit InlineStagToWils(const InlineStagToWilsParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);
  InlineStagToWilsParams params;
};

} // namespace Tamrik
