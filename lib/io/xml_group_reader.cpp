/*
 * Keeps one XML element as text beside the key value read from it.
 */
#include "io/xml_group_reader.h"

#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

GroupXML_t readXMLGroup(Fenn::XMLReader& reader, const std::string& path, const std::string& key) {
  GroupXML_t group;
  try {
    Fenn::XMLReader sub(reader, path);
    std::ostringstream os;
    sub.print(os);
    Fenn::read(sub, key, group.id);
    group.xml = os.str();
    // The leading slash makes the path absolute within the saved text, so Foo becomes /Foo; it no
    // longer depends on the reader's context.
    group.path = "/" + path;
  } catch (const std::string& e) {
    FennIO::cerr << "readXMLGroup"
                 << ": caught exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  return group;
}

} // namespace Tamrik
