#pragma once
// Tamrik::FunctionMap: a map from an object-type name to the function that
// handles objects of that type, so that one measurement can serve every type
// its map holds. Each map is a Tamrik::SingletonHolder of one of these; the
// tag type keeps two maps of the same signature apart. Local.

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "fenn/console.h"
#include "init/objfactory.h"

namespace Tamrik {

// An unknown name throws "FunctionMap error: unknown identifier: id = ", the
// name and a newline, as a std::string.
template <class ReturnType, class KeyType> struct StringFunctionMapError {
  [[noreturn]] static ReturnType OnUnknownKey(const KeyType& key) {
    throw std::string("FunctionMap error: unknown identifier: id = ") + key + "\n";
  }
};

template <class Tag, class ReturnType, class KeyType, class TList, class Function,
          template <class, class> class ErrorPolicy = StringFunctionMapError>
class FunctionMap {
public:
  // False (and the first function kept) when the key is present already.
  bool addFunction(const KeyType& key, Function f) {
    return the_map.insert(typename Map::value_type(key, f)).second;
  }

  // Calls the key's function; an unknown key lists every known one on the
  // error stream, in key order, and throws through the error policy.
  template <class... Args> ReturnType callFunction(const KeyType& key, Args&&... args) {
    typename Map::const_iterator i = the_map.find(key);
    if (i != the_map.end()) {
      return (i->second)(static_cast<Args&&>(args)...);
    }
    FennIO::cerr << "Couldnt find key " << key << " in the map: " << std::endl;
    FennIO::cerr << "Available Keys are : " << std::endl;
    for (const auto& entry : the_map) {
      FennIO::cerr << entry.first << std::endl << std::flush;
    }
    return ErrorPolicy<ReturnType, KeyType>::OnUnknownKey(key);
  }

private:
  using Map = std::map<KeyType, Function>;
  Map the_map;
};

// The parameter list Args as a Typelist chain.
template <class... Args> struct TypelistOf { using type = NullType; };
template <class H, class... T> struct TypelistOf<H, T...> {
  using type = Typelist<H, typename TypelistOf<T...>::type>;
};

// A map from type name to a void function of Args, with the string error.
template <class Tag, class... Args>
using TypeNameFunctionMap = FunctionMap<Tag, void, std::string, typename TypelistOf<Args...>::type,
                                        void (*)(Args...), StringFunctionMapError>;

// The registerAll of a function map: on the first call inserts every
// (key, function) pair in the order given, sets registered and returns
// whether every key was new; later calls return true and touch nothing.
template <class Map, class Function>
bool registerFunctionsOnce(bool& registered, Map& map,
                           std::initializer_list<std::pair<const char*, Function>> entries) {
  if (registered) {
    return true;
  }
  bool success = true;
  for (const auto& entry : entries) {
    success = map.addFunction(entry.first, entry.second) && success;
  }
  registered = true;
  return success;
}

} // namespace Tamrik
