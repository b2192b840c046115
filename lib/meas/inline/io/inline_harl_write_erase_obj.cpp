/*
 * Saves a named object to a record file and then frees its place in the map. Parameters come from
 * the XML through readParams; runFrame brackets the run and ends the job when the work throws a
 * string or a bad cast. The work has two ordered steps, the write through the function map and
 * then the erase, and the second relies on the first having returned normally.
 */
#include "meas/inline/io/inline_harl_write_erase_obj.h"

#include "fenn/console.h"
#include "init/named_obj.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/io/harl_write_obj_funcmap.h"

namespace Tamrik {

namespace {
// Switching file_volfmt on makes the key mandatory: readParams reads it without a presence check,
// so an input lacking it ends the job.
const NamedObjIO::Keys keys{.file_volfmt = true};
}

InlineHarlWriteEraseNamedObjParams::InlineHarlWriteEraseNamedObjParams(Fenn::XMLReader& xml_in,
                                                                       const std::string& path) {
  NamedObjIO::readParams("InlineHarlWriteEraseNamedObjParams", xml_in, path, keys, *this);
}

void InlineHarlWriteEraseNamedObjParams::write(Fenn::XMLWriter& xml_out,
                                               const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineHarlWriteEraseNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjIO::runFrame(
      {InlineHarlWriteEraseNamedObjEnv::name, "harl_write_erase_named_obj", ": object writer"},
      update_no, xml_out,
      [&] {
        NamedObjIO::attempt(xml_out,
                            "Attempt to write then delete an object name = ", params.object_id);
      },
      [&] {
        // The measured time covers the write alone. Its success line appears before the erase, so
        // a log with this line but without "Object erased" means that the file was written and the
        // erase did not finish.
        NamedObjIO::timed("Object successfully written: time= ", [&] {
          TheHarlWriteObjFuncMap::Instance().callFunction(params.object_type, params.object_id,
                                                          params.file_name, params.file_volfmt,
                                                          Fenn::FENN_SERIAL);
        });
        // Must stay after timed: an exception from the write leaves this lambda before the erase
        // is reached.
        TheNamedObjectMap::Instance().erase(params.object_id);
        FennIO::cout << "Object erased" << std::endl;
      });
}

namespace InlineHarlWriteEraseNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "HARL_WRITE_ERASE_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineHarlWriteEraseNamedObj, InlineHarlWriteEraseNamedObjParams>,
      HarlWriteObjCallMapEnv::registerAll);
}

} // namespace InlineHarlWriteEraseNamedObjEnv

} // namespace Tamrik
