#pragma once
// The separate XML file of an eigenvalue measurement: the main output gets
// only the measurement's element with update_no and the file's name; the
// whole block goes into the file. A file that could not be written ends the
// job rather than pass for a complete result. Collective.

#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::EigXMLFile {

template <class Func>
void runInto(const std::string& name, const std::string& tag, const std::string& xml_file,
             unsigned long update, Fenn::XMLWriter& xml_out, Func func) {
  const std::string file = makeXMLFileName(xml_file, update);
  push(xml_out, tag);
  Fenn::write(xml_out, "update_no", update);
  Fenn::write(xml_out, "xml_file", file);
  pop(xml_out);
  Fenn::XMLFileWriter xml(file);
  func(xml);
  xml.close();
  if (xml.fail()) {
    FennIO::cerr << name << ": failed to write the XML file " << file << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace Tamrik::EigXMLFile
