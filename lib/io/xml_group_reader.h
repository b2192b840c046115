#pragma once
// Tamrik::GroupXML_t: the parameters of a factory product kept unparsed, as
// the text of its XML element, with the factory key found in it and the path
// that selects the element in that text. The product is made later from a
// fresh reader over the text.
//
// readXMLGroup is collective (every read of the XML reader is); a failure
// prints its reason and ends the job.

#include <string>

#include "fenn/xml.h"

namespace Tamrik {

struct GroupXML_t {
  std::string xml;
  std::string id;
  std::string path;
};

// The element at path (relative to the reader's context) with the text of
// its simple child element key as id and "/" + path as path.
GroupXML_t readXMLGroup(Fenn::XMLReader& reader, const std::string& path, const std::string& key);

} // namespace Tamrik
