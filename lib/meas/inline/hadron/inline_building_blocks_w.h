#pragma once
// BUILDING_BLOCKS: the building blocks of hadron three-point functions.
// For a forward propagator and each backward propagator (solved from a
// sequential source, with a "SequentialProp" record) the kernel writes one
// binary file per canonical inserted momentum, named from the entry's
// pattern; a text report logs the parameters and the progress, the XML
// output the provenance, time-slice norms, a loop-back value and three
// diagnostic form factors. Running it is collective; every failure ends
// the job with status 1.

#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

#include "fenn/multi.h"
#include "fenn/xml.h"

#include <string>

namespace Tamrik {

struct InlineBuildingBlocksParams {
  InlineBuildingBlocksParams();
  // Any XML error ends the job after "InlineBuildingBlocksParams: Caught
  // Exception reading XML: ".
  InlineBuildingBlocksParams(Fenn::XMLReader& xml, const std::string& path);
  // Param, BuildingBlocks, xml_file; the frequency is not written.
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  struct Param_t {
    bool use_sink_offset = false;
    bool canonical = false;
    bool time_reverse = false;
    bool translate = false;
    GroupXML_t cfs;
    int links_max = 0;
    int mom2_max = 0;
  };
  struct NamedObject_t {
    std::string BkwdPropId;
    std::string BkwdPropG5Format;
    int GammaInsertion = 0;
    std::string Flavor;
    std::string BBFileNamePattern;
  };
  struct BB_out_t {
    std::string OutFileName;
    std::string GaugeId;
    std::string FrwdPropId;
    Fenn::multi1d<NamedObject_t> BkwdProps;
  };

  unsigned long frequency;
  Param_t param;
  BB_out_t bb;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineBuildingBlocksParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path, InlineBuildingBlocksParams::NamedObject_t& entry);
void read(Fenn::XMLReader& xml, const std::string& path, InlineBuildingBlocksParams::BB_out_t& bb);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBuildingBlocksParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBuildingBlocksParams::NamedObject_t& entry);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBuildingBlocksParams::BB_out_t& bb);

namespace InlineBuildingBlocksEnv {
extern const std::string name;
// The fermion states, then BUILDING_BLOCKS.
bool registerAll();
} // namespace InlineBuildingBlocksEnv

class InlineBuildingBlocks : public AbsInlineMeasurement {
public:
  explicit InlineBuildingBlocks(const InlineBuildingBlocksParams& p) : params(p) {}
  ~InlineBuildingBlocks() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineBuildingBlocksParams params;
};

} // namespace Tamrik
