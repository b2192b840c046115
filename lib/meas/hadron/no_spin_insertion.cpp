/*
 * Supplies the do-nothing choice where a spin insertion is picked by name: the operator hands back
 * a copy of its quark field. registerAll puts one creator per field type into the factories, and a
 * creator ignores its XML arguments and builds SpinInsert from a default Params.
 */
#include "meas/hadron/no_spin_insertion.h"

namespace Tamrik::NoSpinInsertionEnv {

const std::string name = "NONE";

Params::Params(Fenn::XMLReader&, const std::string&) {}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "SpinInsertionType", name);
  pop(xml);
}

template <class T>
T SpinInsert<T>::operator()(const T& q) const {
  return q;
}

template class SpinInsert<Fenn::LatticePropagator>;
template class SpinInsert<Fenn::LatticeFermion>;

SpinInsertion<Fenn::LatticePropagator>* createProp(Fenn::XMLReader&, const std::string&) {
  return new SpinInsert<Fenn::LatticePropagator>(Params());
}

SpinInsertion<Fenn::LatticeFermion>* createFerm(Fenn::XMLReader&, const std::string&) {
  return new SpinInsert<Fenn::LatticeFermion>(Params());
}

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  bool success = ThePropSpinInsertionFactory::Instance().registerObject(name, createProp);
  // The &= evaluates its right side whatever success holds, so the fermion creator is registered
  // even after the first call returned false.
  success &= TheFermSpinInsertionFactory::Instance().registerObject(name, createFerm);
  registered = true;
  return success;
}

} // namespace Tamrik::NoSpinInsertionEnv
