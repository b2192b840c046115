/*
 * Brings an object from an older native file into the named-object map. As in the other readers,
 * readParams supplies id, type and file name, runFrame handles the output group and failures, and
 * object_type picks the function that does the reading. That function map must have been filled,
 * which registerAll requests ahead of the factory entry.
 */
#include "meas/inline/io/inline_vosk_read_obj.h"

#include "fenn/console.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/io/vosk_read_obj_funcmap.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{};
}

InlineVoskReadNamedObjParams::InlineVoskReadNamedObjParams(Fenn::XMLReader& xml_in,
                                                           const std::string& path) {
  NamedObjIO::readParams("InlineVoskReadNamedObjParams", xml_in, path, keys, *this);
}

void InlineVoskReadNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineVoskReadNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjIO::runFrame(
      {InlineVoskReadNamedObjEnv::name, "vosk_read_named_obj", ": object reader"}, update_no,
      xml_out,
      [&] {
        // Spelled out instead of calling attempt because the file name is logged too. It goes to
        // the console only; the XML group gets just the id. Both lines are printed before the work
        // starts, so a failed read still shows which file was tried.
        FennIO::cout << "Attempt to read object name = " << params.object_id << std::endl;
        FennIO::cout << "Attempt to read file name = " << params.file_name << std::endl;
        write(xml_out, "object_id", params.object_id);
      },
      [&] {
        NamedObjIO::timed("VOSK Object successfully read: time= ", [&] {
          // Takes no volume format or I/O mode, unlike the HARL calls.
          TheVoskReadObjFuncMap::Instance().callFunction(params.object_type, params.object_id,
                                                         params.file_name);
        });
      });
}

namespace InlineVoskReadNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "VOSK_READ_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineVoskReadNamedObj, InlineVoskReadNamedObjParams>,
      VoskReadObjCallMapEnv::registerAll);
}

} // namespace InlineVoskReadNamedObjEnv

} // namespace Tamrik
