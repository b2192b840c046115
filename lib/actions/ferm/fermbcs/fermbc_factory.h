#pragma once
// The fermion boundary-condition factories: Tamrik::TheFermBCFactory for the
// Wilson-type fermions and Tamrik::TheStaggeredFermBCFactory for the
// staggered ones, each creator taking (XML reader, path) and returning a new
// condition that belongs to the caller; and the reader both kinds of fermion
// state use to find their condition in their own parameter group.
//
// readFermBC is collective (the XML reader and the kind's creator); the
// factories are local.

#include <string>

#include "actions/ferm/fermbcs/fermbc.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

template <class T>
using FermBCFactoryOf =
    ObjectFactory<FermBC<T, GaugeLinks, GaugeLinks>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  FermBC<T, GaugeLinks, GaugeLinks>* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheFermBCFactory = SingletonHolder<FermBCFactoryOf<Fenn::LatticeFermion>>;
using TheStaggeredFermBCFactory = SingletonHolder<FermBCFactoryOf<Fenn::LatticeStaggeredFermion>>;

// The condition described inside the caller's group at path: a FermionBC
// group (key FermionBC/FermBC, creator given (sub-reader, "FermionBC")) or,
// without one, a legacy boundary array (key legacyKey, creator given
// (sub-reader, ".")). Neither prints "Error: neither FermionBC group nor
// boundary found" and ends the job with status 1; an unknown key lists the
// registered ones and throws the factory's std::string.
template <class T>
Handle<FermBC<T, GaugeLinks, GaugeLinks>> readFermBC(FermBCFactoryOf<T>& factory, Fenn::XMLReader& xml,
                                                     const std::string& path, const std::string& legacyKey);

extern template Handle<FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>>
readFermBC<Fenn::LatticeFermion>(FermBCFactoryOf<Fenn::LatticeFermion>&, Fenn::XMLReader&, const std::string&,
                                 const std::string&);
extern template Handle<FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>>
readFermBC<Fenn::LatticeStaggeredFermion>(FermBCFactoryOf<Fenn::LatticeStaggeredFermion>&, Fenn::XMLReader&,
                                          const std::string&, const std::string&);

} // namespace Tamrik
