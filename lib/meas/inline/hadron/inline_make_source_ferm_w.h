#pragma once
// MAKE_SOURCE_FERM: the fermion twin of MAKE_SOURCE: builds a LatticeFermion
// source by the fermion construction its Source group names
// (RAND_DILUTE_ZN_SOURCE), writes its time-slice norm and stores it under a
// new id with a "MakeSource" record XML (PropSource, RNG, Config_info).
// Running it is collective; every failure ends the job with status 1
// before anything is stored.

#include <string>

#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineMakeSourceFermEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineMakeSourceFermEnv

struct InlineMakeSourceFermParams {
  InlineMakeSourceFermParams();
  InlineMakeSourceFermParams(Fenn::XMLReader& xml_in, const std::string& path);

  unsigned long run_frequency;
  PropSourceConst_t param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string source_id;
  } named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineMakeSourceFermParams& param);
// Param, then NamedObject.
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMakeSourceFermParams& param);

class InlineMakeSourceFerm : public AbsInlineMeasurement {
public:
  explicit InlineMakeSourceFerm(const InlineMakeSourceFermParams& p) : params(p) {}
  ~InlineMakeSourceFerm() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineMakeSourceFermParams params;
};

} // namespace Tamrik
