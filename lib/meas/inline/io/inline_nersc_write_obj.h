#pragma once
// NERSC_WRITE_NAMED_OBJECT: writes a stored gauge field to a NERSC archive
// with a default header (plaquette, link trace and checksum computed from
// the links). The archive keeps two rows of each link and its reader
// rebuilds the third, so only an SU(3) field of Nd links can be written:
// anything else is refused before a file is opened. Running it is
// collective; every failure ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineNERSCWriteNamedObjParams : NamedObjIO::ObjParams {
  InlineNERSCWriteNamedObjParams() = default;
  InlineNERSCWriteNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineNERSCWriteNamedObj : public NamedObjIO::Measurement<InlineNERSCWriteNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineNERSCWriteNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineNERSCWriteNamedObjEnv

} // namespace Tamrik
