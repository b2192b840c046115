#pragma once
// HARL_READ_NAMED_OBJECT: reads the first record of a record file into a
// new object of the named-object map, of the type object_type names, with
// the file's file XML and the record's record XML. Running it is
// collective; every failure ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineHarlReadNamedObjParams : NamedObjIO::ObjParams {
  InlineHarlReadNamedObjParams() = default;
  InlineHarlReadNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineHarlReadNamedObj : public NamedObjIO::Measurement<InlineHarlReadNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineHarlReadNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineHarlReadNamedObjEnv

} // namespace Tamrik
