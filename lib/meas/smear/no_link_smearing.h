#pragma once
// NONE: the link smearing that leaves the links as they are; the member the
// null link-smearing group names. Its parameters are empty (the group's
// content is ignored) and are written as version 1 with LinkSmearingType
// NONE. Local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/link_smearing.h"

namespace Tamrik::NoLinkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params() {}
  Params(Fenn::XMLReader&, const std::string&) {}
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

class LinkSmear : public LinkSmearing {
public:
  LinkSmear() {}
  explicit LinkSmear(const Params&) {}
  ~LinkSmear() override {}
  void operator()(Fenn::multi1d<Fenn::LatticeColorMatrix>&) const override {}
};

LinkSmearing* createSource(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::NoLinkSmearingEnv
