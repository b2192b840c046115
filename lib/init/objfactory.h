#pragma once
// Tamrik::ObjectFactory: a map from an upper-case name of the XML input to
// the function that creates the product of that name. The factory never owns
// what it creates; callers wrap each new product in a Tamrik::Handle at once.
// Every factory is a Tamrik::SingletonHolder of one of these. Local.

#include <initializer_list>
#include <map>
#include <string>

#include "fenn/console.h"

namespace Tamrik {

// The list of creator parameter types, ended by NullType.
class NullType {};
template <class H, class T> struct Typelist {
  using Head = H;
  using Tail = T;
};

// An unknown name throws "Factory error: unknown identifier: id = " and the
// name, with a newline, as a std::string.
template <class IdentifierType, class AbstractProduct> struct StringFactoryError {
  [[noreturn]] static AbstractProduct* OnUnknownType(const IdentifierType& id) {
    throw std::string("Factory error: unknown identifier: id = ") + id + "\n";
  }
};

template <class AbstractProduct, class IdentifierType, class TList, class ProductCreator,
          template <class, class> class FactoryErrorPolicy = StringFactoryError>
class ObjectFactory {
public:
  // False (and the first creator kept) when the name is present already.
  bool registerObject(const IdentifierType& id, ProductCreator creator) {
    return associations_.insert(typename AssocMap::value_type(id, creator)).second;
  }

  bool unregisterObject(const IdentifierType& id) { return associations_.erase(id) == 1; }

  // The creator's new product; an unknown name lists every known one on the
  // error stream and throws through the error policy.
  template <class... Args> AbstractProduct* createObject(const IdentifierType& id, Args&&... args) {
    typename AssocMap::const_iterator i = associations_.find(id);
    if (i != associations_.end()) {
      return (i->second)(static_cast<Args&&>(args)...);
    }
    FennIO::cerr << "Couldnt find key " << id << " in the map: " << std::endl;
    FennIO::cerr << "Available Keys are : " << std::endl;
    for (const auto& entry : associations_) {
      FennIO::cerr << entry.first << std::endl << std::flush;
    }
    return FactoryErrorPolicy<IdentifierType, AbstractProduct>::OnUnknownType(id);
  }

private:
  using AssocMap = std::map<IdentifierType, ProductCreator>;
  AssocMap associations_;
};

// The registerAll of one creatable kind: inserts (id, creator) into the
// factory on the first call only (registered is the kind's own flag, set
// whatever the insertion gave) and returns whether the name was new; later
// calls return true and touch nothing.
template <class Factory, class IdentifierType, class ProductCreator>
bool registerOnce(bool& registered, Factory& factory, const IdentifierType& id, ProductCreator creator) {
  if (registered) {
    return true;
  }
  const bool added = factory.registerObject(id, creator);
  registered = true;
  return added;
}

// The registerAll of an aggregate: on the first call runs every member
// registration in the order given, each exactly once even after a false
// result, sets registered and returns the AND of the results; later calls
// return true and run nothing.
inline bool registerAllOf(bool& registered, std::initializer_list<bool (*)()> members) {
  if (registered) {
    return true;
  }
  bool success = true;
  for (bool (*member)() : members) {
    success = member() && success;
  }
  registered = true;
  return success;
}

} // namespace Tamrik
