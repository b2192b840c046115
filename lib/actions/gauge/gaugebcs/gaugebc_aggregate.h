#pragma once
// Tamrik::GaugeTypeGaugeBCEnv: the reader that makes a gauge boundary
// condition from its GaugeBC group, and the aggregate that registers every
// gauge-condition kind.
//
// reader is collective (the XML reader and the kind's creator); registerAll
// is local.

#include <string>

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik::GaugeTypeGaugeBCEnv {

// The kinds in their fixed order; true when every insertion was new (or on
// any later call).
bool registerAll();

// The condition named by GaugeBC/Name of the group at path, its creator given
// (sub-reader at path, "GaugeBC"). No GaugeBC group prints "Error: GaugeBC
// group not found" and ends the job with status 1; an unknown name lists the
// registered ones and throws the factory's std::string.
Handle<GaugeBC<GaugeLinks, GaugeLinks>> reader(Fenn::XMLReader& xml_in, const std::string& path);

} // namespace Tamrik::GaugeTypeGaugeBCEnv
