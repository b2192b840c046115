/*
 * Removes one named object as an inline measurement. The parameters are read and written through
 * NamedObjIO, and the run hands runFrame two callables, one announcing the attempt and one erasing
 * the entry.
 */
#include "meas/inline/io/inline_erase_obj.h"

#include "fenn/console.h"
#include "init/named_obj.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace {
// Only an id is needed, so the type and file keys are off. Reading and writing share this
// constant, which keeps the two in step.
const NamedObjIO::Keys keys{.object_type = false, .file = false};
}

InlineEraseNamedObjParams::InlineEraseNamedObjParams(Fenn::XMLReader& xml_in,
                                                     const std::string& path) {
  NamedObjIO::readParams("InlineEraseNamedObjParams", xml_in, path, keys, *this);
}

void InlineEraseNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineEraseNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjIO::runFrame(
      {InlineEraseNamedObjEnv::name, "erase_named_obj", ": object erase"}, update_no, xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to erase object name = ", params.object_id); },
      [&] {
        // No type is named, unlike getData, so one call serves any object; the message follows
        // only if erase returns.
        TheNamedObjectMap::Instance().erase(params.object_id);
        FennIO::cout << "Object erased" << std::endl;
      });
}

namespace InlineEraseNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "ERASE_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name, createInlineMeasurement<InlineEraseNamedObj, InlineEraseNamedObjParams>);
}

} // namespace InlineEraseNamedObjEnv

} // namespace Tamrik
