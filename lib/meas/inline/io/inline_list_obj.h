#pragma once
// LIST_NAMED_OBJECT: prints the ids of the named-object map on the
// console, in the map's byte-wise order; the map is left unchanged and no id
// goes to the XML output. Every node runs it alike.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineListNamedObjParams : NamedObjIO::ObjParams {
  InlineListNamedObjParams() = default;
  InlineListNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineListNamedObj : public NamedObjIO::Measurement<InlineListNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineListNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineListNamedObjEnv

} // namespace Tamrik
