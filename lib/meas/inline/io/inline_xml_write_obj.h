#pragma once
// XML_WRITE_NAMED_OBJECT: writes an object of the named-object map as an
// XML document: the type name as root, the stored file XML and record XML,
// and the lattice data site by site. The object stays in the map. Running
// it is collective; every failure, a failed write of the file included,
// ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineXMLWriteNamedObjParams : NamedObjIO::ObjParams {
  InlineXMLWriteNamedObjParams() = default;
  InlineXMLWriteNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineXMLWriteNamedObj : public NamedObjIO::Measurement<InlineXMLWriteNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineXMLWriteNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineXMLWriteNamedObjEnv

} // namespace Tamrik
