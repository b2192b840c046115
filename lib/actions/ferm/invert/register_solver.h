#pragma once
// The registerAll of one solver kind: on the first call insert (name,
// create) into the factory (a SingletonHolder of an ObjectFactory); set the
// flag whatever the insertion gives and return whether the name was new;
// later calls return true. Local.

#include <string>

namespace Tamrik {

template <class Factory, class Creator>
bool registerSolver(bool& registered, const std::string& name, Creator create) {
  if (registered) {
    return true;
  }
  const bool ok = Factory::Instance().registerObject(name, create);
  registered = true;
  return ok;
}

} // namespace Tamrik
