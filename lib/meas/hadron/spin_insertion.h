#pragma once
// Tamrik::SpinInsertion<T>: a fixed spin matrix applied to a quark field
// (propagator or fermion) before it enters a contraction, so that one
// contraction serves every spin structure the input names. Insertions are
// made by name ("SpinInsertionType" of their XML group) from one factory per
// field type; the caller owns the product (hold it in a Tamrik::Handle).
// Members: "NONE" (no_spin_insertion.h), "LEFT_GAMMA_INSERTION",
// "RIGHT_GAMMA_INSERTION" and "GAMMA_INSERTION" (simple_spin_insertion.h);
// SpinInsertionEnv::registerAll (spin_insertion_aggregate.h) registers all.
//
// Applying an insertion is local (a site expression); creating one reads XML
// and is collective like every XML read.

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

#include <string>

namespace Tamrik {

template <class T>
class SpinInsertion {
public:
  virtual ~SpinInsertion() = default;
  // A new field: the insertion applied to q; q is unchanged.
  virtual T operator()(const T& q) const = 0;
};

template <class T>
using SpinInsertionFactory =
    ObjectFactory<SpinInsertion<T>, std::string, Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  SpinInsertion<T>* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using ThePropSpinInsertionFactory = SingletonHolder<SpinInsertionFactory<Fenn::LatticePropagator>>;
using TheFermSpinInsertionFactory = SingletonHolder<SpinInsertionFactory<Fenn::LatticeFermion>>;

} // namespace Tamrik
