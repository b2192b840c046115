/*
 * Supplies the do-nothing link smearing: a parameter record without data, and a creator that the
 * factory calls by key.
 */
#include "meas/smear/no_link_smearing.h"

namespace Tamrik::NoLinkSmearingEnv {

namespace {
bool registered = false;
}

const std::string name = "NONE";

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "LinkSmearingType", name);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

// Uses neither argument, so no content of the XML can make creation fail; the new object passes to
// the caller.
LinkSmearing* createSource(Fenn::XMLReader&, const std::string&) {
  return new LinkSmear();
}

bool registerAll() {
  return registerLinkSmearing(registered, name, createSource);
}

} // namespace Tamrik::NoLinkSmearingEnv
