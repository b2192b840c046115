#pragma once
// The frame of the propagator and source measurements: the parameter
// record's shell keys (Frequency, xml_file) and the run that sends a
// measurement's whole output block to its own XML file when xml_file is
// given, leaving only the tag with update_no and xml_file in the main
// output; a file that could not be written ends the job. Reading is
// collective (the XML reader); running is collective as the measurement's
// work is.

#include <string>

#include "fenn/xml.h"
#include "meas/inline/meas_xml_file.h"

namespace Tamrik::InlineShell {

// "Frequency" when given exactly once, else 1.
unsigned long readFrequency(Fenn::XMLReader& paramtop);

// "xml_file" when present, else empty.
std::string readXMLFile(Fenn::XMLReader& paramtop);

// func(update_no, writer) writes the block headed by tag; name (the
// measurement's key) heads the error line of a file that could not be
// written.
template <class F>
void run(const std::string& name, const std::string& tag, const std::string& xml_file,
         unsigned long update_no, Fenn::XMLWriter& xml_out, F&& func) {
  if (xml_file.empty()) {
    func(update_no, xml_out);
    return;
  }
  MeasXMLFile::runInto(name, tag, xml_file, update_no, xml_out,
                       [&](Fenn::XMLWriter& xml) { func(update_no, xml); });
}

} // namespace Tamrik::InlineShell
