#pragma once
// Quark displacements chosen by name: the interface QuarkDisplacement<T>,
// one factory per field type, TheQuarkDisplacementFactory<T>, filled by
// QuarkDisplacementEnv::registerAll (quark_displacement_aggregate.h):
//
//   LatticePropagator            NONE, SIMPLE_DISPLACEMENT, the 32
//                                derivative displacements (*-DERIV),
//                                GAMMA_INSERTION
//   LatticeStaggeredPropagator   NONE, SIMPLE_DISPLACEMENT, NABLA-DERIV
//                                (staggered), the five *_STAG_FLAV
//   LatticeFermion               NONE, SIMPLE_DISPLACEMENT, GAMMA_INSERTION
//   LatticeColorVector           NONE, SIMPLE_DISPLACEMENT
//
// A user takes the group Displacement (key DisplacementType; when absent
// QuarkDisplacementEnv::nullXMLGroup()), opens a reader on its text, creates
//   TheQuarkDisplacementFactory<T>::Instance().createObject(g.id, reader, "/Displacement")
// (an unknown key lists the known ones and throws; bad parameters throw a
// std::string), holds it in a Handle and applies it once: sources pass
// MINUS, sinks PLUS: (*h)(quark, u, isign).
//
// Applying is collective; registration is local.

#include <string>

#include "actions/ferm/linop/linearop.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

template <class T> class QuarkDisplacement {
public:
  virtual ~QuarkDisplacement() {}

  // Replaces quark by its displaced form; isign is PLUS or MINUS.
  virtual void operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          PlusMinus isign) const = 0;
};

template <class T>
using QuarkDisplacementFactory =
    ObjectFactory<QuarkDisplacement<T>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  QuarkDisplacement<T>* (*)(Fenn::XMLReader&, const std::string&),
                  StringFactoryError>;

template <class T> using TheQuarkDisplacementFactory = SingletonHolder<QuarkDisplacementFactory<T>>;

} // namespace Tamrik
