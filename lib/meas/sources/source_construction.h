#pragma once
// Tamrik::QuarkSourceConstruction<T>: the interface of a quark source built
// from the gauge field, and its factories, one per field type
// (LatticePropagator, LatticeStaggeredPropagator, LatticeFermion), each
// keyed by the kind's name and made from (XML reader, path).
//
// Building a source is collective: every node calls it with the same
// parameters in the same order. Registration and look-up are local.

#include <initializer_list>
#include <string>

#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

template <class T> class QuarkSourceConstruction {
public:
  virtual ~QuarkSourceConstruction() {}

  // A new source built from the links u.
  virtual T operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const = 0;
};

// The construction of a kind whose work is Build(params, u), with its own
// copy of the parameters, and its creator from (XML reader, path).
template <class T, class P, T (*Build)(const P&, const Fenn::multi1d<Fenn::LatticeColorMatrix>&)>
class ParamsSourceConst : public QuarkSourceConstruction<T> {
public:
  explicit ParamsSourceConst(const P& p) : params(p) {}

  T operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const override {
    return Build(params, u);
  }

private:
  P params;
};

template <class T, class P, T (*Build)(const P&, const Fenn::multi1d<Fenn::LatticeColorMatrix>&)>
QuarkSourceConstruction<T>* createSourceConst(Fenn::XMLReader& xml, const std::string& path) {
  return new ParamsSourceConst<T, P, Build>(P(xml, path));
}

template <class T>
using QuarkSourceConstructionFactory = SingletonHolder<
    ObjectFactory<QuarkSourceConstruction<T>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  QuarkSourceConstruction<T>* (*)(Fenn::XMLReader&, const std::string&),
                  StringFactoryError>,
    CreateUsingNew, DefaultLifetime, SingleThreaded>;

using ThePropSourceConstructionFactory = QuarkSourceConstructionFactory<Fenn::LatticePropagator>;
using TheStagPropSourceConstructionFactory =
    QuarkSourceConstructionFactory<Fenn::LatticeStaggeredPropagator>;
using TheFermSourceConstructionFactory = QuarkSourceConstructionFactory<Fenn::LatticeFermion>;

// The registerAll of a construction for the propagator and the staggered
// propagator: once, its dependencies (all of them, in order), then both
// creators; the AND of every result.
inline bool registerConstruction(
    bool& registered, const std::string& name, std::initializer_list<bool (*)()> dependencies,
    QuarkSourceConstruction<Fenn::LatticePropagator>* (*prop)(Fenn::XMLReader&, const std::string&),
    QuarkSourceConstruction<Fenn::LatticeStaggeredPropagator>* (*stag)(Fenn::XMLReader&,
                                                                       const std::string&)) {
  if (registered) {
    return true;
  }
  bool success = true;
  for (bool (*dependency)() : dependencies) {
    success = dependency() && success;
  }
  success = ThePropSourceConstructionFactory::Instance().registerObject(name, prop) && success;
  success = TheStagPropSourceConstructionFactory::Instance().registerObject(name, stag) && success;
  registered = true;
  return success;
}

} // namespace Tamrik
