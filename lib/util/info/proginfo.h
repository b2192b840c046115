#pragma once
// The program-information block of every XML output: code versions, run date
// and the lattice and node geometry. Both need the layout to exist. Local:
// only the primary node's writer produces text.

#include "fenn/xml.h"

namespace Tamrik {

// ProgramInfo: code_version (tamrik, fenn), run_date and Setgeom.
void proginfo(Fenn::XMLWriter& xml);

// Setgeom: latt_size, logical_size, subgrid_size, total_volume,
// subgrid_volume.
void printgeom(Fenn::XMLWriter& xml);

} // namespace Tamrik
