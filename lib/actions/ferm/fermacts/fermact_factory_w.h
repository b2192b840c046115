#pragma once
// The fermion-action factories, each creator taking (XML reader, path) and
// returning a new action that belongs to the caller:
// TheFermionActionFactory (any action), TheWilsonTypeFermActFactory (the
// four-dimensional Wilson-type ones) and TheWilsonTypeFermAct5DFactory (the
// five-dimensional ones). Each concrete action registers into the first and
// into the one of its dimension. An unknown name lists every registered key
// and throws the factory's std::string. Local.

#include <string>

#include "actions/ferm/fermacts/wilsontype_fermact.h"
#include "actions/ferm/fermacts/wilsontype_fermact5d.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

template <class Product>
using FermActFactoryOf =
    ObjectFactory<Product, std::string, Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  Product* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheFermionActionFactory =
    SingletonHolder<FermActFactoryOf<FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>>>;
using TheWilsonTypeFermActFactory =
    SingletonHolder<FermActFactoryOf<WilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>>>;
using TheWilsonTypeFermAct5DFactory =
    SingletonHolder<FermActFactoryOf<WilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>>>;

} // namespace Tamrik
