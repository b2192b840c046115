#pragma once
// Quark smearings chosen by name: the interface QuarkSmearing<T>, one factory
// per field type, TheQuarkSmearingFactory<T> (keys "NONE" and
// "GAUGE_INV_GAUSSIAN", registered by QuarkSmearingEnv::registerAll in
// quark_smearing_aggregate.h).
// T is one of LatticePropagator, LatticeStaggeredPropagator, LatticeFermion,
// LatticeColorVector; every member registers in this order.
//
// A user takes the group SmearingParam (key wvf_kind; when absent
// QuarkSmearingEnv::nullXMLGroup()), opens a reader on its text, creates
//   TheQuarkSmearingFactory<T>::Instance().createObject(g.id, reader, "/SmearingParam")
// (an unknown key lists the known ones and throws; bad parameters throw a
// std::string), holds it in a Handle and applies it once: (*h)(quark, u).
//
// Applying is collective; registration is local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

template <class T> class QuarkSmearing {
public:
  virtual ~QuarkSmearing() {}

  // Replaces quark by its smeared form, using the links u.
  virtual void operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const = 0;
};

template <class T>
using QuarkSmearingFactory =
    ObjectFactory<QuarkSmearing<T>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  QuarkSmearing<T>* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

template <class T> using TheQuarkSmearingFactory = SingletonHolder<QuarkSmearingFactory<T>>;

} // namespace Tamrik
