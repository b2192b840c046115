/*
 * Reads the shell keys that a parameter record may leave out; nothing is caught here, so an XML
 * error reaches the caller's own catch.
 */
#include "meas/inline/hadron/inline_shell.h"

namespace Tamrik::InlineShell {

unsigned long readFrequency(Fenn::XMLReader& paramtop) {
  unsigned long frequency = 1;
  if (paramtop.count("Frequency") == 1) {
    Fenn::read(paramtop, "Frequency", frequency);
  }
  return frequency;
}

std::string readXMLFile(Fenn::XMLReader& paramtop) {
  std::string xml_file;
  if (paramtop.count("xml_file") != 0) {
    Fenn::read(paramtop, "xml_file", xml_file);
  }
  return xml_file;
}

} // namespace Tamrik::InlineShell
