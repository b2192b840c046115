/*
 * Prints the keys of the named-object map to the console as a measurement. It needs no object and
 * no file, so its parameters come down to the optional frequency, and the run is a plain runFrame
 * call around printKeys.
 */
#include "meas/inline/io/inline_list_obj.h"

#include "fenn/console.h"
#include "init/named_obj.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace {
// With these groups off, readParams skips the NamedObject and File elements even if the input has
// them, and write produces just an empty element named by path.
const NamedObjIO::Keys keys{.object_type = false, .file = false, .named_object = false};
}

InlineListNamedObjParams::InlineListNamedObjParams(Fenn::XMLReader& xml_in,
                                                   const std::string& path) {
  NamedObjIO::readParams("InlineListNamedObjParams", xml_in, path, keys, *this);
}

void InlineListNamedObjParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

void InlineListNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // Neither lambda captures anything, since no parameter is used. The XML group still receives
  // update_no from runFrame.
  NamedObjIO::runFrame(
      {InlineListNamedObjEnv::name, "list_named_obj", ": object list"}, update_no, xml_out,
      [] { FennIO::cout << "Attempt to list all object names" << std::endl; },
      [] { TheNamedObjectMap::Instance().printKeys(); });
}

namespace InlineListNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "LIST_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name, createInlineMeasurement<InlineListNamedObj, InlineListNamedObjParams>);
}

} // namespace InlineListNamedObjEnv

} // namespace Tamrik
