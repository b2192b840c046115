#pragma once
// The frame of the propagator and source measurements: the parameter
// record's shell keys (Frequency, xml_file) and the run that sends a
// measurement's whole output block to its own XML file when xml_file is
// given, leaving only the tag with update_no and xml_file in the main
// output. Reading is collective (the XML reader); running is collective as
// the measurement's work is.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::InlineShell {

// "Frequency" when given exactly once, else 1.
unsigned long readFrequency(Fenn::XMLReader& paramtop);

// "xml_file" when present, else empty.
std::string readXMLFile(Fenn::XMLReader& paramtop);

// func(update_no, writer) writes the block headed by tag.
template <class F>
void run(const std::string& tag, const std::string& xml_file, unsigned long update_no,
         Fenn::XMLWriter& xml_out, F&& func) {
  if (xml_file.empty()) {
    func(update_no, xml_out);
    return;
  }
  const std::string file = makeXMLFileName(xml_file, update_no);
  push(xml_out, tag);
  write(xml_out, "update_no", update_no);
  write(xml_out, "xml_file", file);
  pop(xml_out);
  Fenn::XMLFileWriter xml(file);
  func(update_no, xml);
}

} // namespace Tamrik::InlineShell
