#pragma once
// BAR3PTFN: baryon form factors of Wilson-type fermions. A forward
// propagator and a list of sequential propagators (each with a
// "SequentialProp" record) are contracted through all sixteen gamma
// insertions at every inserted momentum up to mom2_max; the numbers go to
// one big-endian binary file (bar3ptfn_file), the provenance and
// time-slice norms to the XML output. Running it is collective; every
// failure ends the job with status 1.
//
// File layout: out_version; mom2_max, j_decay, the lattice size as a
// counted list; the measurement version, the count of sequential sources,
// then per source its type key (a line), t_source, t_sink, the sink
// momentum (counted list), gamma_insertion and its form-factor set.

#include "meas/hadron/formfac_w.h"
#include "meas/inline/abs_inline_measurement.h"

#include "fenn/binary.h"
#include "fenn/multi.h"
#include "fenn/xml.h"

#include <string>

namespace Tamrik {

struct InlineBar3ptfnParams {
  InlineBar3ptfnParams();
  // Any XML error ends the job after "InlineBar3ptfnParams: Caught
  // Exception reading XML: ".
  InlineBar3ptfnParams(Fenn::XMLReader& xml, const std::string& path);
  // Param and NamedObject; the frequency is not written.
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  struct Param_t {
    // 6 (j_decay is 3) or 7 (j_decay read); kept so the echo reads back
    // the same.
    int version = 6;
    int mom2_max = 0;
    int j_decay = 3;
  };
  struct SeqProp_t {
    std::string seqprop_id;
    int gamma_insertion = 0;
  };
  struct NamedObject_t {
    std::string gauge_id;
    std::string prop_id;
    Fenn::multi1d<SeqProp_t> seqprops;
    std::string bar3ptfn_file;
  };

  unsigned long frequency;
  Param_t param;
  NamedObject_t named_obj;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineBar3ptfnParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path, InlineBar3ptfnParams::SeqProp_t& seqprop);
void read(Fenn::XMLReader& xml, const std::string& path, InlineBar3ptfnParams::NamedObject_t& named);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBar3ptfnParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBar3ptfnParams::SeqProp_t& seqprop);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBar3ptfnParams::NamedObject_t& named);

struct Output_version_t {
  int out_version = 11;
};

struct FormFac_sequential_source_t {
  std::string seqsrc_type;
  int t_source = 0;
  int t_sink = 0;
  Fenn::multi1d<int> sink_mom;
  int gamma_insertion = 0;
  FormFac_insertions_t formFacs;
};

struct FormFac_Wilson_3Pt_fn_measurements_t {
  int output_version_no = 4;
  Fenn::multi1d<FormFac_sequential_source_t> seqsrc;
};

struct Bar3ptfn_t {
  Output_version_t output_version;
  InlineBar3ptfnParams::Param_t param;
  FormFac_Wilson_3Pt_fn_measurements_t bar;
};

// The version word of every form-factor set this measurement writes.
constexpr int formFacSetVersion = 1;

// Primary node only writes bytes; every node makes the calls.
void write(Fenn::BinaryWriter& bin, const Output_version_t& v);
// mom2_max, j_decay, then the current layout's lattice size.
void write(Fenn::BinaryWriter& bin, const InlineBar3ptfnParams::Param_t& param);
void write(Fenn::BinaryWriter& bin, const FormFac_sequential_source_t& s);
void write(Fenn::BinaryWriter& bin, const FormFac_Wilson_3Pt_fn_measurements_t& m);
void write(Fenn::BinaryWriter& bin, const Bar3ptfn_t& b);

// The whole record into a new file at path; a failed open, write or close
// ends the job on every node (collective).
void writeBar3ptfnFile(const std::string& path, const Bar3ptfn_t& b);

namespace InlineBar3ptfnEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineBar3ptfnEnv

class InlineBar3ptfn : public AbsInlineMeasurement {
public:
  explicit InlineBar3ptfn(const InlineBar3ptfnParams& p) : params(p) {}
  ~InlineBar3ptfn() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  InlineBar3ptfnParams params;
};

} // namespace Tamrik
