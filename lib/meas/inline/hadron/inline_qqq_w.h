#pragma once
// The QQQ and QQBAR measurements: the complete spin-resolved baryon
// (4^6 components) and meson (4^4) correlators of three or two stored
// sink-smeared propagators on every time slice, optionally in the Dirac spin
// basis, written as one global record of a record file with the
// propagators' headers; the time-slice norms of the propagators go to the
// XML output. Entry 0 of the time axis is the source slice. Registered
// under "QQQ" and "QQBAR"; running is collective.

#include "meas/inline/abs_inline_measurement.h"

#include "fenn/multi.h"
#include "fenn/xml.h"

#include <string>

namespace Tamrik {

namespace InlineQQQEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineQQQEnv

namespace InlineQQbarEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineQQbarEnv

// The parameters of both: Dirac_basis, the gauge id, the propagator ids and
// the output file (qqq_file or qqbar_file, by the kind).
struct InlineBlockParams {
  unsigned long frequency = 1;
  struct Param_t {
    bool Dirac_basis = false;
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    Fenn::multi1d<std::string> prop_ids;
    std::string file;
  } named_obj;
};

struct InlineQQQParams : InlineBlockParams {
  InlineQQQParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;
};

struct InlineQQbarParams : InlineBlockParams {
  InlineQQbarParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;
};

class InlineQQQ : public AbsInlineMeasurement {
public:
  explicit InlineQQQ(const InlineQQQParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineQQQParams params;
};

class InlineQQbar : public AbsInlineMeasurement {
public:
  explicit InlineQQbar(const InlineQQbarParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineQQbarParams params;
};

} // namespace Tamrik
