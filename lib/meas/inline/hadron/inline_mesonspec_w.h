#pragma once
// MESON_SPECTRUM: meson two-point functions whose interpolating operators
// the input assembles. A correlator is a weighted sum of terms; each term
// names two stored sink-smeared propagators q1, q2, a real factor and two
// spin insertions, and contributes at every site
//   factor * Tr[ SinkIns(G(15) q2^dag G(15)) SourceIns(q1) ],
// projected onto every momentum up to mom2_max per time slice, with entry 0
// at the source slice. All terms of a correlator must share one decay
// direction and one source time slice. Output tag "MesonSpectrum". Running
// it is collective; it stores nothing.

#include "fenn/xml.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

#include <string>

namespace Tamrik {

namespace InlineMesonSpecEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineMesonSpecEnv

struct InlineMesonSpecParams {
  InlineMesonSpecParams();
  // Any XML error, a version other than 1, a negative mom2_max or a
  // correlator without terms ends the job.
  InlineMesonSpecParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long run_frequency;

  struct Param_t {
    int mom2_max = 0;
    bool avg_equiv_mom = false;
  } param;

  struct NamedObject_t {
    std::string gauge_id;

    struct Correlators_t {
      std::string source_particle;
      std::string source_wavetype;
      std::string sink_particle;
      std::string sink_wavetype;

      struct CorrelatorTerms_t {
        std::string first_id;
        std::string second_id;
        double factor = 1;
        GroupXML_t source_spin_insertion;
        GroupXML_t sink_spin_insertion;
      };
      Fenn::multi1d<CorrelatorTerms_t> correlator_terms;
    };
    Fenn::multi1d<Correlators_t> correlators;
  } named_obj;

  std::string xml_file;
};

using MesonSpecCorrelator = InlineMesonSpecParams::NamedObject_t::Correlators_t;
using MesonSpecTerm = MesonSpecCorrelator::CorrelatorTerms_t;

void read(Fenn::XMLReader& xml, const std::string& path, InlineMesonSpecParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMesonSpecParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path, InlineMesonSpecParams::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMesonSpecParams::NamedObject_t& input);
void read(Fenn::XMLReader& xml, const std::string& path, MesonSpecCorrelator& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const MesonSpecCorrelator& input);
void read(Fenn::XMLReader& xml, const std::string& path, MesonSpecTerm& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const MesonSpecTerm& input);

class InlineMesonSpec : public AbsInlineMeasurement {
public:
  explicit InlineMesonSpec(const InlineMesonSpecParams& p) : params(p) {}
  ~InlineMesonSpec() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

private:
  // The "Wilson_hadron_measurements" block: every correlator.
  void correlators(Fenn::XMLWriter& xml_out);

  InlineMesonSpecParams params;
};

} // namespace Tamrik
