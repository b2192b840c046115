#pragma once
// STOCH_MESON: meson operators estimated from two quarks given as diluted
// Z(N) noise sources and their solutions (one record file per dilution).
// The source operator contracts the smeared sources of quark 1 with the
// smeared solutions of quark 0 on the source slice of the left dilution,
// the sink operator the smeared sources of quark 0 with the smeared
// solutions of quark 1; each for the 16 gamma matrices and every pair of
// dilutions, projected on momenta. Both go into one record file
// ("operator_file"). Only the gauge field comes from the named-object map.
// Running is collective.

#include <string>

#include "fenn/multi.h"
#include "fenn/xml.h"
#include "io/source_header_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineStochMesonEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineStochMesonEnv

// The quarks' solution files: "operator_file" and one "elem" per quark under
// "operator", each with its "soln_files" (shared with STOCH_BARYON).
struct StochQuarkFiles_t {
  struct Operator_t {
    Fenn::multi1d<std::string> soln_files;
  };
  std::string operator_file;
  Fenn::multi1d<Operator_t> op;

  Fenn::multi1d<Fenn::multi1d<std::string>> files() const;
};
void read(Fenn::XMLReader& xml, const std::string& path, StochQuarkFiles_t::Operator_t& op);
void read(Fenn::XMLReader& xml, const std::string& path, StochQuarkFiles_t& prop);
void write(Fenn::XMLWriter& xml, const std::string& path, const StochQuarkFiles_t& prop);

// "NamedObject" of both measurements: "gauge_id", then "Prop".
void readNamedObject(Fenn::XMLReader& paramtop, std::string& gauge_id, StochQuarkFiles_t& prop);
void writeNamedObject(Fenn::XMLWriter& xml, const std::string& gauge_id, const StochQuarkFiles_t& prop);

struct InlineStochMesonParams {
  InlineStochMesonParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency = 1;
  struct Param_t {
    int mom2_max = 0;
  } param;
  PropSourceSmear_t source_smearing;
  PropSinkSmear_t sink_smearing;
  struct NamedObject_t {
    StochQuarkFiles_t prop;
    std::string gauge_id;
  } named_obj;
  std::string xml_file;
};

class InlineStochMeson : public AbsInlineMeasurement {
public:
  explicit InlineStochMeson(const InlineStochMesonParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);
  InlineStochMesonParams params;
};

} // namespace Tamrik
