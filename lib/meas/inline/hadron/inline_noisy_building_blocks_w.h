#pragma once
// NOISY_BUILDING_BLOCKS: the building blocks of a forward propagator and
// one stored noise source (a propagator with a "MakeSource" record),
// over the whole time extent, source point at the origin, no sink
// momentum; one binary file per canonical momentum, a text report and the
// provenance in the XML output. Running it is collective; every failure
// ends the job with status 1.

#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

#include "fenn/xml.h"

#include <string>

namespace Tamrik {

struct InlineNoisyBuildingBlocksParams {
  InlineNoisyBuildingBlocksParams();
  // Any XML error ends the job after "InlineNoisyBuildingBlocksParams:
  // Caught Exception reading XML: ".
  InlineNoisyBuildingBlocksParams(Fenn::XMLReader& xml, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  struct Param_t {
    // Kept for the echo; the momentum offset here is always zero.
    bool use_sink_offset = false;
    bool canonical = false;
    bool time_reverse = false;
    GroupXML_t cfs;
    int links_max = 0;
    int mom2_max = 0;
  };
  struct BB_out_t {
    std::string OutFileName;
    std::string GaugeId;
    std::string FrwdPropId;
    std::string NoisySrcId;
    int GammaInsertion = 0;
    std::string Flavor;
    std::string BBFileNamePattern;
  };

  unsigned long frequency;
  Param_t param;
  BB_out_t bb;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineNoisyBuildingBlocksParams::Param_t& param);
void read(Fenn::XMLReader& xml, const std::string& path, InlineNoisyBuildingBlocksParams::BB_out_t& bb);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineNoisyBuildingBlocksParams::Param_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineNoisyBuildingBlocksParams::BB_out_t& bb);

namespace InlineNoisyBuildingBlocksEnv {
extern const std::string name;
// NOISY_BUILDING_BLOCKS only: the fermion states come with BUILDING_BLOCKS.
bool registerAll();
} // namespace InlineNoisyBuildingBlocksEnv

class InlineNoisyBuildingBlocks : public AbsInlineMeasurement {
public:
  explicit InlineNoisyBuildingBlocks(const InlineNoisyBuildingBlocksParams& p) : params(p) {}
  ~InlineNoisyBuildingBlocks() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineNoisyBuildingBlocksParams params;
};

} // namespace Tamrik
