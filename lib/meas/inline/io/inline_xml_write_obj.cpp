/*
 * Writes a named object out as an XML document. The parameters are the plain set of id, type and
 * file name; the run wraps a writer chosen by object_type in timed and runFrame, so a thrown
 * string or bad cast ends the job with a message. registerAll asks for the writer map to be filled
 * before the measurement enters the factory.
 */
#include "meas/inline/io/inline_xml_write_obj.h"

#include "meas/inline/inline_factory.h"
#include "meas/inline/io/xml_write_obj_funcmap.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{};
}

InlineXMLWriteNamedObjParams::InlineXMLWriteNamedObjParams(Fenn::XMLReader& xml_in,
                                                           const std::string& path) {
  NamedObjIO::readParams("InlineXMLWriteNamedObjParams", xml_in, path, keys, *this);
}

void InlineXMLWriteNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineXMLWriteNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjIO::runFrame(
      {InlineXMLWriteNamedObjEnv::name, "xml_write_named_obj", ": object writer"}, update_no,
      xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to write object name = ", params.object_id); },
      [&] {
        NamedObjIO::timed("Object successfully written: time= ", [&] {
          // An exception leaves timed before it can print the success text.
          TheXMLWriteObjFuncMap::Instance().callFunction(params.object_type, params.object_id,
                                                         params.file_name);
        });
      });
}

namespace InlineXMLWriteNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "XML_WRITE_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineXMLWriteNamedObj, InlineXMLWriteNamedObjParams>,
      XMLWriteObjCallMapEnv::registerAll);
}

} // namespace InlineXMLWriteNamedObjEnv

} // namespace Tamrik
