#pragma once
// The separate XML file of a measurement (its xml_file): the main output
// gets only the measurement's tag with update_no and the file's name; the
// whole block goes into the file. A file that could not be written or
// closed (a full disk) ends the job on every node rather than pass for a
// complete result. Collective.

#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::MeasXMLFile {

// func(writer) writes the block headed by tag; name heads the error line.
template <class Func>
void runInto(const std::string& name, const std::string& tag, const std::string& xml_file,
             unsigned long update_no, Fenn::XMLWriter& xml_out, Func&& func) {
  const std::string file = makeXMLFileName(xml_file, update_no);
  push(xml_out, tag);
  Fenn::write(xml_out, "update_no", update_no);
  Fenn::write(xml_out, "xml_file", file);
  pop(xml_out);
  Fenn::XMLFileWriter xml(file);
  func(xml);
  xml.close();
  // The primary node's verdict, broadcast: every node ends alike.
  if (xml.fail()) {
    FennIO::cerr << name << ": failed to write the XML file " << file << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace Tamrik::MeasXMLFile
