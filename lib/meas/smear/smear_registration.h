#pragma once
// Registration of a quark-smearing or quark-displacement member in the
// factories of the field types it serves (internal to lib/meas/smear; the
// members' source files include it).
//
//   registerMember<Holder, Product, Params, Fields...>(flag, name)
//
// Holder<T> is the factory singleton of field type T, Product<T> the class
// made from Params, read at the creator's (reader, path). The first call
// inserts name into the factory of every field type, in the order given, and
// returns the AND of the insertions (a key already present keeps its first
// creator and yields false); it sets flag, and every later call returns true.
// Local.

#include <initializer_list>
#include <string>
#include <type_traits>

#include "fenn/xml.h"
#include "init/objfactory.h"

namespace Tamrik::SmearRegistration {

template <class F> struct FactoryProduct;
template <class A, class I, class TL, class C, template <class, class> class E>
struct FactoryProduct<ObjectFactory<A, I, TL, C, E>> {
  using Type_t = A;
};

template <class Holder>
using Product_t =
    typename FactoryProduct<std::remove_reference_t<decltype(Holder::Instance())>>::Type_t;

template <class Holder, class P, class Params>
Product_t<Holder>* create(Fenn::XMLReader& xml, const std::string& path) {
  return new P(Params(xml, path));
}

template <template <class> class Holder, template <class> class Product, class Params,
          class... Fields>
bool registerMember(bool& flag, const std::string& name) {
  if (flag) {
    return true;
  }
  bool success = true;
  ((success = Holder<Fields>::Instance().registerObject(
                  name, create<Holder<Fields>, Product<Fields>, Params>) &&
              success),
   ...);
  flag = true;
  return success;
}

// An aggregate's registerAll: the first call runs every member's
// registerAll in the order given, none skipped after a false, and returns
// the AND of their results; it sets flag, and every later call returns true.
inline bool registerAggregate(bool& flag, std::initializer_list<bool (*)()> members) {
  if (flag) {
    return true;
  }
  bool success = true;
  for (bool (*member)() : members) {
    success = member() && success;
  }
  flag = true;
  return success;
}

} // namespace Tamrik::SmearRegistration
