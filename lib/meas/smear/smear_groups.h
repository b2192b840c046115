#pragma once
// The null parameter groups of the three families (internal to
// lib/meas/smear): the NONE member's parameters written under the family's
// element name, with the key "NONE" and an empty path. Local.

#include <string>

#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik::SmearGroups {

template <class Params>
GroupXML_t nullGroup(const Params& params, const std::string& element, const std::string& key) {
  Fenn::XMLBufferWriter xml_tmp;
  params.writeXML(xml_tmp, element);
  GroupXML_t g;
  g.xml = xml_tmp.printCurrentContext();
  g.id = key;
  g.path = "";
  return g;
}

} // namespace Tamrik::SmearGroups
