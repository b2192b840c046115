/*
 * Multiplies quark fields by a numbered gamma product from the left or the right and makes these
 * operations available by key. A creator passes its XML group through paramsFor into Params, whose
 * constructor checks the gamma number, and returns a new object that applies the matrix each time
 * it is called. registerAll has to run before the factories can find the three keys.
 */
#include "meas/hadron/simple_spin_insertion.h"

#include "fenn/gamma.h"

namespace Tamrik::SimpleSpinInsertionEnv {

namespace {
const char* const left_prop = "LEFT_GAMMA_INSERTION";
const char* const right_prop = "RIGHT_GAMMA_INSERTION";
const char* const left_ferm = "GAMMA_INSERTION";

// The parameters as a creator of `key` sees them: whatever type the group
// named, the product is of this kind, and its written form says so.
Params paramsFor(Fenn::XMLReader& xml, const std::string& path, const char* key) {
  Params p(xml, path);
  p.spin_insertion_type = key;
  return p;
}
} // namespace

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  // An absent or repeated tag leaves the type empty, and writeXML then leaves the tag out.
  if (paramtop.count("SpinInsertionType") == 1) {
    Fenn::read(paramtop, "SpinInsertionType", spin_insertion_type);
  }
  Fenn::read(paramtop, "gamma", gamma);
  // The gamma product table has sixteen entries.
  if (gamma < 0 || gamma > 15) {
    throw std::string("SimpleSpinInsertion: gamma = ") + std::to_string(gamma) + " is outside 0..15";
  }
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  if (!spin_insertion_type.empty()) {
    write(xml, "SpinInsertionType", spin_insertion_type);
  }
  write(xml, "gamma", gamma);
  pop(xml);
}

template <class T>
T LeftSpinInsert<T>::operator()(const T& q) const {
  return T(Fenn::Gamma(params.gamma) * q);
}

template <class T>
T RightSpinInsert<T>::operator()(const T& q) const {
  return T(q * Fenn::Gamma(params.gamma));
}

// The operator bodies are visible only in this file, so each field type used elsewhere needs its
// own instantiation here. A fermion has no second spin index to multiply from the right, hence no
// such line for it.
template class LeftSpinInsert<Fenn::LatticePropagator>;
template class LeftSpinInsert<Fenn::LatticeFermion>;
template class RightSpinInsert<Fenn::LatticePropagator>;

SpinInsertion<Fenn::LatticePropagator>* leftSpinProp(Fenn::XMLReader& xml, const std::string& path) {
  return new LeftSpinInsert<Fenn::LatticePropagator>(paramsFor(xml, path, left_prop));
}

SpinInsertion<Fenn::LatticePropagator>* rightSpinProp(Fenn::XMLReader& xml, const std::string& path) {
  return new RightSpinInsert<Fenn::LatticePropagator>(paramsFor(xml, path, right_prop));
}

SpinInsertion<Fenn::LatticeFermion>* leftSpinFerm(Fenn::XMLReader& xml, const std::string& path) {
  return new LeftSpinInsert<Fenn::LatticeFermion>(paramsFor(xml, path, left_ferm));
}

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  bool success = ThePropSpinInsertionFactory::Instance().registerObject(left_prop, leftSpinProp);
  // The &= form still evaluates its right side after a failure, so one refused key does not stop
  // the next from being registered.
  success &= ThePropSpinInsertionFactory::Instance().registerObject(right_prop, rightSpinProp);
  success &= TheFermSpinInsertionFactory::Instance().registerObject(left_ferm, leftSpinFerm);
  registered = true;
  return success;
}

} // namespace Tamrik::SimpleSpinInsertionEnv
