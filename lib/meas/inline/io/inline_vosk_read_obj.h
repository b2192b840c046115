#pragma once
// VOSK_READ_NAMED_OBJECT: reads an older native propagator or gauge file
// into a new object of the named-object map, with the file XML <VOSK/> and
// the file's header as record XML. The file is read whole before the map
// is touched. Running it is collective; every failure ends the job with
// status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineVoskReadNamedObjParams : NamedObjIO::ObjParams {
  InlineVoskReadNamedObjParams() = default;
  InlineVoskReadNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineVoskReadNamedObj : public NamedObjIO::Measurement<InlineVoskReadNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineVoskReadNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineVoskReadNamedObjEnv

} // namespace Tamrik
