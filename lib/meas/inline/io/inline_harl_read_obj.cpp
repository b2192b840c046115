/*
 * Loads an object from a record file into the named-object map, under the id and type given in the
 * input XML. The parameter constructor collects these through readParams. Running the measurement
 * hands two lambdas to runFrame, which logs the attempt, does the work and ends the job on a
 * thrown string or bad cast. The reader is chosen by object_type in a function map, so registerAll
 * has to run before the first measurement.
 */
#include "meas/inline/io/inline_harl_read_obj.h"

#include "meas/inline/inline_factory.h"
#include "meas/inline/io/harl_read_obj_funcmap.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{};
}

InlineHarlReadNamedObjParams::InlineHarlReadNamedObjParams(Fenn::XMLReader& xml_in,
                                                           const std::string& path) {
  NamedObjIO::readParams("InlineHarlReadNamedObjParams", xml_in, path, keys, *this);
}

void InlineHarlReadNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineHarlReadNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // The last two fields set the failure wording: a thrown string is printed after ": map call
  // failed: ", a bad cast gives the dynamic cast message.
  const NamedObjIO::FrameText text{InlineHarlReadNamedObjEnv::name, "harl_read_named_obj",
                                   ": object reader",
                                   ": map call failed: ", ": caught dynamic cast error"};
  NamedObjIO::runFrame(
      text, update_no, xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to read object name = ", params.object_id); },
      [&] {
        NamedObjIO::timed("Object successfully read: time= ", [&] {
          // The I/O mode is fixed here; no input key selects it.
          TheHarlReadObjFuncMap::Instance().callFunction(params.object_type, params.object_id,
                                                         params.file_name, Fenn::FENN_SERIAL);
        });
      });
}

namespace InlineHarlReadNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "HARL_READ_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineHarlReadNamedObj, InlineHarlReadNamedObjParams>,
      HarlReadObjCallMapEnv::registerAll);
}

} // namespace InlineHarlReadNamedObjEnv

} // namespace Tamrik
