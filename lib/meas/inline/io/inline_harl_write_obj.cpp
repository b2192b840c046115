/*
 * Writes a named object to a record file and leaves the map alone. The constructor reads id, type,
 * file name and volume format; the run then passes them to a writer looked up by object_type,
 * inside the logging and error handling of runFrame. The lookup table is the one the
 * write-and-erase measurement uses too, and registerAll requests its filling before it enters this
 * measurement in the factory.
 */
#include "meas/inline/io/inline_harl_write_obj.h"

#include "meas/inline/inline_factory.h"
#include "meas/inline/io/harl_write_obj_funcmap.h"

namespace Tamrik {

namespace {
// The same flag steers reading and writing of the parameters, so file_volfmt is both required in
// the input and echoed by write.
const NamedObjIO::Keys keys{.file_volfmt = true};
}

InlineHarlWriteNamedObjParams::InlineHarlWriteNamedObjParams(Fenn::XMLReader& xml_in,
                                                             const std::string& path) {
  NamedObjIO::readParams("InlineHarlWriteNamedObjParams", xml_in, path, keys, *this);
}

void InlineHarlWriteNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineHarlWriteNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjIO::runFrame(
      {InlineHarlWriteNamedObjEnv::name, "harl_write_named_obj", ": object writer"}, update_no,
      xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to write object name = ", params.object_id); },
      [&] {
        // If the writer throws, timed prints no success line and runFrame reports the exception
        // text instead.
        NamedObjIO::timed("Object successfully written: time= ", [&] {
          TheHarlWriteObjFuncMap::Instance().callFunction(params.object_type, params.object_id,
                                                          params.file_name, params.file_volfmt,
                                                          Fenn::FENN_SERIAL);
        });
      });
}

namespace InlineHarlWriteNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "HARL_WRITE_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineHarlWriteNamedObj, InlineHarlWriteNamedObjParams>,
      HarlWriteObjCallMapEnv::registerAll);
}

} // namespace InlineHarlWriteNamedObjEnv

} // namespace Tamrik
