#pragma once
// ERASE_NAMED_OBJECT: removes one object, of any type, from the
// named-object map and frees it; the id is free again afterwards. An id not
// in the map ends the job with status 1. Every node runs it alike.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineEraseNamedObjParams : NamedObjIO::ObjParams {
  InlineEraseNamedObjParams() = default;
  InlineEraseNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineEraseNamedObj : public NamedObjIO::Measurement<InlineEraseNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineEraseNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineEraseNamedObjEnv

} // namespace Tamrik
