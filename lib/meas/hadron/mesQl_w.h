#pragma once
// The static-light meson: C(x) = Tr[Qprop(x) P S(x)^dag] with the static
// propagator from src_coord (barQll_w.h), the spin projector
// P = (1 + G(8)) / 2 and the light propagator S, projected with phases,
// moved to the source time src_coord[3] and written as "HeavyLight" (first
// momentum only) under xml_group.
//
// Collective; XML text on the primary node only. Bad inputs end the job as
// for the static propagator.

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <string>

namespace Tamrik {

void Qlbar(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator,
           const Fenn::multi1d<int>& src_coord, const SftMom& phases, Fenn::XMLWriter& xml,
           const std::string& xml_group);

} // namespace Tamrik
