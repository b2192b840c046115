#pragma once
// NPR_VERTEX: the vertex functions of a forward propagator. The gauge
// field is passed through a fermion state; for the path without links and
// every link path up to links_max links, the sixteen lattice-summed
// vertices are written as records of one record file (file_name, single
// file, serial), whose file XML holds the parameters, the propagator and
// source headers and the gauge record. Running it is collective; every
// failure ends the job with status 1.

#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

#include "fenn/xml.h"

#include <string>

namespace Tamrik {

struct InlineNprVertexParams {
  InlineNprVertexParams();
  // Any XML error ends the job after "InlineNprVertexParams: Caught
  // Exception reading XML: ".
  InlineNprVertexParams(Fenn::XMLReader& xml, const std::string& path);
  // Param (version 1, links_max, the state group), NamedObject, xml_file.
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;
  struct Param_t {
    int links_max = 0;
    GroupXML_t cfs;
  } param;
  struct NamedObject_t {
    std::string gauge_id;
    std::string prop_id;
    std::string file_name;
  } named_obj;
  std::string xml_file;
};

namespace InlineNprVertexEnv {
extern const std::string name;
// The fermion states, then NPR_VERTEX.
bool registerAll();
} // namespace InlineNprVertexEnv

class InlineNprVertex : public AbsInlineMeasurement {
public:
  explicit InlineNprVertex(const InlineNprVertexParams& p) : params(p) {}
  ~InlineNprVertex() override {}

  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineNprVertexParams params;
};

} // namespace Tamrik
