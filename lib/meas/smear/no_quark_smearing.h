#pragma once
// NONE: the quark smearing that leaves the field as it is, a member of the
// quark-smearing factories of the four field types and the member the null
// quark-smearing group names. Its parameters are empty (its creators succeed
// whatever the XML holds) and are written as wvf_kind NONE alone. Local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/quark_smearing.h"

namespace Tamrik::NoQuarkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params() {}
  Params(Fenn::XMLReader&, const std::string&) {}
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

template <class T> class QuarkSmear : public QuarkSmearing<T> {
public:
  QuarkSmear() {}
  explicit QuarkSmear(const Params&) {}
  ~QuarkSmear() override {}
  void operator()(T&, const Fenn::multi1d<Fenn::LatticeColorMatrix>&) const override {}
};

} // namespace Tamrik::NoQuarkSmearingEnv
