#pragma once
// The QQQ_NUCNUC measurement: three-quark blocks (nucleon, and with a second
// flavour lambda, sigma and xi) and quark-antiquark blocks (pion, kaon,
// kaonbar) of one or two stored sink-smeared propagators, projected onto
// every momentum up to max_p2 about the source, written to two record files
// with one record per type and momentum. Registered under "QQQ_NUCNUC";
// running is collective.

#include "meas/inline/abs_inline_measurement.h"

#include "fenn/multi.h"
#include "fenn/xml.h"

#include <string>

namespace Tamrik {

namespace InlineQQQNucNucEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineQQQNucNucEnv

struct InlineQQQNucNucParams {
  InlineQQQNucNucParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency = 1;
  struct Param_t {
    int max_p2 = 0;
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    Fenn::multi1d<std::string> prop_ids;
  } named_obj;
  std::string qqq_file = "qqq.dat";
  std::string qqbar_file = "qqbar.dat";
  std::string xml_file;
};

class InlineQQQNucNuc : public AbsInlineMeasurement {
public:
  explicit InlineQQQNucNuc(const InlineQQQNucNucParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

private:
  InlineQQQNucNucParams params;
};

} // namespace Tamrik
