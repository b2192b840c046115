#pragma once
// VOSK_WRITE_NAMED_OBJECT: writes a stored propagator or gauge field to an
// older native file; a gauge field optionally cut to the slices t_start to
// t_end (wrapping) of direction j_decay. The stored object is left as it
// was. Running it is collective; every failure ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineVoskWriteNamedObjParams : NamedObjIO::ObjParams {
  InlineVoskWriteNamedObjParams() = default;
  InlineVoskWriteNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
  bool trunc = false;
  int j_decay = 3;
  int t_start = 0;
  int t_end = 0;
};

class InlineVoskWriteNamedObj : public NamedObjIO::Measurement<InlineVoskWriteNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineVoskWriteNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineVoskWriteNamedObjEnv

} // namespace Tamrik
