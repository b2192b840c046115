#pragma once
// HARL_WRITE_NAMED_OBJECT: writes an object of the named-object map to a
// record file with its stored file XML and record XML, in the precision
// object_type names and the volume format file_volfmt. The object stays in
// the map. Running it is collective; every failure, a failed record write
// or close included, ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineHarlWriteNamedObjParams : NamedObjIO::ObjParams {
  InlineHarlWriteNamedObjParams() = default;
  InlineHarlWriteNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineHarlWriteNamedObj : public NamedObjIO::Measurement<InlineHarlWriteNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineHarlWriteNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineHarlWriteNamedObjEnv

} // namespace Tamrik
