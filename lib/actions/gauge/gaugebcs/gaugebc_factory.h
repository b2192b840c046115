#pragma once
// Tamrik::TheGaugeBCFactory: gauge boundary conditions by name, each creator
// taking (XML reader, path) and returning a new condition that belongs to the
// caller. Made on first use; local.

#include <string>

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

using GaugeBCFactory =
    ObjectFactory<GaugeBC<GaugeLinks, GaugeLinks>, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  GaugeBC<GaugeLinks, GaugeLinks>* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheGaugeBCFactory = SingletonHolder<GaugeBCFactory>;

} // namespace Tamrik
