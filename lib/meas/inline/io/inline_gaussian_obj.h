#pragma once
// GAUSSIAN_INIT_NAMED_OBJECT: creates a new propagator or gauge field in
// the named-object map, every real number an independent normal deviate of
// the lattice generator (the same field on any node grid for one seed; the
// links are not projected onto SU(3)), with the file XML <FileXML/> and
// the record XML <RecordXML/>. Running it is collective; every failure
// ends the job with status 1.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/io/named_obj_io.h"

namespace Tamrik {

struct InlineGaussianInitNamedObjParams : NamedObjIO::ObjParams {
  InlineGaussianInitNamedObjParams() = default;
  InlineGaussianInitNamedObjParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;
};

class InlineGaussianInitNamedObj
    : public NamedObjIO::Measurement<InlineGaussianInitNamedObjParams> {
public:
  using Measurement::Measurement;
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;
};

// The map of type names to creators; its type is private to the source.
namespace GaussianInitObjCallMapEnv {
bool registerAll();
// Creates and fills object_id as object_type names; an unknown name lists
// the known ones and throws.
void callFunction(const std::string& object_type, const std::string& object_id);
} // namespace GaussianInitObjCallMapEnv

namespace InlineGaussianInitNamedObjEnv {
extern const std::string name;
bool registerAll();
} // namespace InlineGaussianInitNamedObjEnv

} // namespace Tamrik
