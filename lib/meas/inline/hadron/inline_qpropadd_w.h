#pragma once
// QPROPADD: stores factorA * propA + factorB * propB under a new id, with
// the file XML and record XML of propA, the record marked as a sum of the
// two ("QpropAdd" as the last child of its root). Collective (every node
// combines its own sites); every failure ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::InlineQpropAddEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Any XML error ends the job after "Params: Caught Exception reading
  // XML: ".
  Params(Fenn::XMLReader& xml_in, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long run_frequency;
  struct NamedObject_t {
    double factorA;
    std::string propA;
    double factorB;
    std::string propB;
    std::string propApB;
  } named_obj;
};

class InlineMeas : public AbsInlineMeasurement {
public:
  explicit InlineMeas(const Params& p) : params(p) {}
  ~InlineMeas() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  Params params;
};

} // namespace Tamrik::InlineQpropAddEnv
