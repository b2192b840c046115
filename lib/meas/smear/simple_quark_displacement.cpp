/*
 * Implements three displacements: one that changes nothing, one that shifts the field along a
 * lattice direction, and one that multiplies it by a gamma matrix. Each sits in its own namespace
 * with its own key, flag and parameter record. A record is read and range-checked in its
 * constructor, so bad input is refused before a displacement object exists. The object keeps the
 * values it needs and uses them when applied to a field.
 */
#include "meas/smear/simple_quark_displacement.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "meas/smear/displace.h"
#include "meas/smear/smear_params.h"
#include "meas/smear/smear_registration.h"

namespace Tamrik {

namespace NoQuarkDisplacementEnv {

namespace {
bool registered = false;
}

const std::string name = "NONE";

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "DisplacementType", name);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

bool registerAll() {
  return SmearRegistration::registerMember<
      TheQuarkDisplacementFactory, QuarkDisplace, Params, Fenn::LatticePropagator,
      Fenn::LatticeStaggeredPropagator, Fenn::LatticeFermion, Fenn::LatticeColorVector>(registered,
                                                                                        name);
}

} // namespace NoQuarkDisplacementEnv

namespace SimpleQuarkDisplacementEnv {

namespace {
bool registered = false;
}

const std::string name = "SIMPLE_DISPLACEMENT";

Params::Params() : disp_length(0), disp_dir(0) {}

// Starts from the zero defaults, then reads both values relative to path.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "disp_length", disp_length);
  Fenn::read(paramtop, "disp_dir", disp_dir);
  // Only the direction has a range. A negative disp_length is accepted and swaps the meaning of
  // the signs: -2 applied with MINUS shifts by +2.
  SmearParams::checkDirection(name, "disp_dir", disp_dir);
}

// Writes the two values alone; DisplacementType is not part of this record.
void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "disp_length", disp_length);
  write(xml, "disp_dir", disp_dir);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

// The sign of the shift is chosen here and not stored, so one object can serve both a source and a
// sink. With disp_length 3, MINUS passes -3 to displacement and PLUS passes 3.
template <class T>
void QuarkDisplace<T>::operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                  PlusMinus isign) const {
  switch (isign) {
  case MINUS:
    displacement(u, quark, -params.disp_length, params.disp_dir);
    break;
  case PLUS:
    displacement(u, quark, params.disp_length, params.disp_dir);
    break;
  default:
    Fenn::Fenn_error_exit("illegal isign in QuarkDisplace");
  }
}

// The body above is visible in this file only, and the header declares these instantiations
// extern. A further field type needs a line here, one in the header and an entry in registerAll.
template class QuarkDisplace<Fenn::LatticePropagator>;
template class QuarkDisplace<Fenn::LatticeStaggeredPropagator>;
template class QuarkDisplace<Fenn::LatticeFermion>;
template class QuarkDisplace<Fenn::LatticeColorVector>;

bool registerAll() {
  return SmearRegistration::registerMember<
      TheQuarkDisplacementFactory, QuarkDisplace, Params, Fenn::LatticePropagator,
      Fenn::LatticeStaggeredPropagator, Fenn::LatticeFermion, Fenn::LatticeColorVector>(registered,
                                                                                        name);
}

} // namespace SimpleQuarkDisplacementEnv

namespace GammaDisplacementEnv {

namespace {
bool registered = false;
}

const std::string name = "GAMMA_INSERTION";

Params::Params() : gamma(0) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "gamma", gamma);
  // Runs after the read, so the index is known to lie in 0..15 before Gamma ever sees it.
  SmearParams::checkGamma(name, "gamma", gamma);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "gamma", gamma);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

// Neither the links nor the sign enters the product, so sources and sinks get the same matrix.
template <class T>
void QuarkDisplace<T>::operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                  PlusMinus) const {
  // The product is completed in a separate field because it mixes spin components; writing
  // straight into quark could overwrite components still to be read.
  const T tmp = Fenn::Gamma(gamma) * quark;
  quark = tmp;
}

template class QuarkDisplace<Fenn::LatticePropagator>;
template class QuarkDisplace<Fenn::LatticeFermion>;

// Limited to the two field types that carry a spin index for the gamma matrix to act on.
bool registerAll() {
  return SmearRegistration::registerMember<TheQuarkDisplacementFactory, QuarkDisplace, Params,
                                           Fenn::LatticePropagator, Fenn::LatticeFermion>(
      registered, name);
}

} // namespace GammaDisplacementEnv

} // namespace Tamrik
