/*
 * Supplies the do-nothing quark smearing. Its record carries no data, so reading yields an empty
 * one and writing emits just the key. A single registration call serves four field types.
 */
#include "meas/smear/no_quark_smearing.h"

#include "meas/smear/smear_registration.h"

namespace Tamrik::NoQuarkSmearingEnv {

namespace {
bool registered = false;
}

const std::string name = "NONE";

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "wvf_kind", name);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

bool registerAll() {
  // QuarkSmear goes in as a template, with the field types listed after Params; one flag covers
  // them all.
  return SmearRegistration::registerMember<
      TheQuarkSmearingFactory, QuarkSmear, Params, Fenn::LatticePropagator,
      Fenn::LatticeStaggeredPropagator, Fenn::LatticeFermion, Fenn::LatticeColorVector>(registered,
                                                                                        name);
}

} // namespace Tamrik::NoQuarkSmearingEnv
