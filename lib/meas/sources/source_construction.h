#pragma once
// Tamrik::QuarkSourceConstruction<T>: the interface of a quark source built
// from the gauge field, and its factories, one per field type
// (LatticePropagator, LatticeStaggeredPropagator, LatticeFermion), each
// keyed by the kind's name and made from (XML reader, path).
//
// Building a source is collective: every node calls it with the same
// parameters in the same order. Registration and look-up are local.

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

template <class T>
using QuarkSourceConstructionFactory =
    SingletonHolder<ObjectFactory<QuarkSourceConstruction<T>, std::string,
                                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                                  QuarkSourceConstruction<T>* (*)(Fenn::XMLReader&, const std::string&),
                                  StringFactoryError>,
                    CreateUsingNew, DefaultLifetime, SingleThreaded>;

using ThePropSourceConstructionFactory = QuarkSourceConstructionFactory<Fenn::LatticePropagator>;
using TheStagPropSourceConstructionFactory = QuarkSourceConstructionFactory<Fenn::LatticeStaggeredPropagator>;
using TheFermSourceConstructionFactory = QuarkSourceConstructionFactory<Fenn::LatticeFermion>;

} // namespace Tamrik
