#pragma once
// NERSC_READ_NAMED_OBJECT: reads a NERSC gauge archive (its checksum,
// plaquette and link trace verified) into a new gauge field of the
// named-object map, with the file XML <NERSC/> and the archive header as
// record XML. Running it is collective; every failure ends the job with
// status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineNERSCReadNamedObjParams : NamedObjIO::ObjParams {
  InlineNERSCReadNamedObjParams() = default;
  InlineNERSCReadNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineNERSCReadNamedObj : public NamedObjIO::Measurement<InlineNERSCReadNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

namespace InlineNERSCReadNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineNERSCReadNamedObjEnv

} // namespace Tamrik
