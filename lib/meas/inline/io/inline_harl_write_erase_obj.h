#pragma once
// HARL_WRITE_ERASE_NAMED_OBJECT: writes an object as HARL_WRITE_NAMED_OBJECT
// does and then erases it from the named-object map. The erase runs only
// after the file was written and closed without error (any failure before
// it ends the job), so a failed write leaves the object in the map.
// Running it is collective.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineHarlWriteEraseNamedObjParams : NamedObjIO::ObjParams {
  InlineHarlWriteEraseNamedObjParams() = default;
  InlineHarlWriteEraseNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineHarlWriteEraseNamedObj
    : public NamedObjIO::Measurement<InlineHarlWriteEraseNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineHarlWriteEraseNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineHarlWriteEraseNamedObjEnv

} // namespace Tamrik
