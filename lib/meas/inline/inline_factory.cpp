/*
 * Keeps the table from measurement names to creators and builds one measurement from an XML
 * element. Both registration functions are guarded by a flag the caller owns, so several families
 * can list the same need without inserting it twice. read only looks a name up, so registration
 * has to come first.
 */
#include "meas/inline/inline_factory.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

void read(Fenn::XMLReader& xml_in, const std::string& path, Handle<AbsInlineMeasurement>& meas) {
  std::string name;
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    Fenn::read(paramtop, "./Name", name);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception Reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  meas = Handle<AbsInlineMeasurement>(
      TheInlineMeasurementFactory::Instance().createObject(name, xml_in, path));
}

bool registerInlineMeasurement(bool& registered, const std::string& name,
                               AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&)) {
  if (registered) {
    return true;
  }
  const bool success = TheInlineMeasurementFactory::Instance().registerObject(name, creator);
  registered = true;
  return success;
}

bool registerInlineMeasurement(bool& registered, const std::string& name,
                               AbsInlineMeasurement* (*creator)(Fenn::XMLReader&,
                                                                const std::string&),
                               std::initializer_list<bool (*)()> needs) {
  if (registered) {
    return true;
  }
  bool success = true;
  for (bool (*need)() : needs) {
    // need() stands left of && so it runs even after a failure: with results false then true, both
    // are called and success stays false.
    success = need() && success;
  }
  // Registration also stands on the left, so a failed need does not keep the creator out.
  return registerInlineMeasurement(registered, name, creator) && success;
}

std::string makeXMLFileName(std::string xml_file, unsigned long) {
  if (xml_file.empty()) {
    FennIO::cerr << "makeXMLFileName"
                 << ": empty xml file" << std::endl;
    Fenn::Fenn_abort(1);
  }
  return xml_file;
}

} // namespace Tamrik
