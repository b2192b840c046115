/*
 * Writes a stored object to an older native file, with an optional range of slices. Reading the
 * parameters settles the range completely, either from the input or from full-lattice defaults, so
 * the run passes j_decay, t_start and t_end to the writer without looking at trunc again. The
 * writer is found by object_type, and runFrame supplies logging and error handling.
 */
#include "meas/inline/io/inline_vosk_write_obj.h"

#include "fenn/layout.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/io/vosk_write_obj_funcmap.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{};
}

InlineVoskWriteNamedObjParams::InlineVoskWriteNamedObjParams(Fenn::XMLReader& xml_in,
                                                             const std::string& path) {
  NamedObjIO::readParams("InlineVoskWriteNamedObjParams", xml_in, path, keys, *this,
                         [&](Fenn::XMLReader& filetop) {
                           // Runs inside the try block of readParams, so a missing key here ends
                           // the job with the same message as one missing elsewhere.
                           trunc = false;
                           j_decay = 3;
                           t_start = 0;
                           // The default range is the full extent of direction 3: with 64 slices
                           // it is 0 to 63. The lattice size must therefore be set before these
                           // parameters are read.
                           t_end = Fenn::Layout::lattSize()[3] - 1;
                           // An absent or repeated trunc element leaves the value false.
                           if (filetop.count("trunc") == 1) {
                             Fenn::read(filetop, "trunc", trunc);
                           }
                           // With trunc true all three keys are required. With trunc false they
                           // are ignored even if present, and the full range stays.
                           if (trunc) {
                             Fenn::read(filetop, "t_start", t_start);
                             Fenn::read(filetop, "t_end", t_end);
                             Fenn::read(filetop, "j_decay", j_decay);
                           }
                         });
}

void InlineVoskWriteNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineVoskWriteNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjIO::runFrame(
      {InlineVoskWriteNamedObjEnv::name, "vosk_write_named_obj", ": object writer"}, update_no,
      xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to write object name = ", params.object_id); },
      [&] {
        NamedObjIO::timed("Object successfully written: time= ", [&] {
          TheVoskWriteObjFuncMap::Instance().callFunction(params.object_type, params.object_id,
                                                          params.file_name, params.j_decay,
                                                          params.t_start, params.t_end);
        });
      });
}

namespace InlineVoskWriteNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "VOSK_WRITE_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineVoskWriteNamedObj, InlineVoskWriteNamedObjParams>,
      VoskWriteObjCallMapEnv::registerAll);
}

} // namespace InlineVoskWriteNamedObjEnv

} // namespace Tamrik
