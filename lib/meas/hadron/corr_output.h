#pragma once
// Correlators moved to the source time: entry j of the result holds time
// slice (t0 + j) mod L of a projection, so entry 0 is the source slice (any
// t0 is taken modulo L); and the XML form shared by the meson and baryon
// correlators. Local; XML text on the primary node only.

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <functional>
#include <string>

namespace Tamrik {

// The entry of slice t for a source at t0 among L slices.
inline int fromSourceIndex(int t, int t0, int L) {
  const int d = (t - t0) % L;
  return d < 0 ? d + L : d;
}

// Row k of a projection [momentum][slice], moved to the source time.
Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi2d<Fenn::Complex>& h, int k, int t0);
// Field f, momentum k of a projection [field][momentum][slice], moved.
Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi3d<Fenn::Complex>& h, int f, int k, int t0);

// Under xml_group, one "elem" per field f = 0 .. nfields - 1 holding
// label = f and "momenta": one "elem" per momentum k of phases with
// "sink_mom_num" k, "sink_mom" (its components) and list_tag = values(f, k).
// Both lists are written through array writers of the exact count.
void writeMomentumLists(Fenn::XMLWriter& xml, const std::string& xml_group, const char* label, int nfields,
                        const SftMom& phases, const char* list_tag,
                        const std::function<Fenn::multi1d<Fenn::Complex>(int f, int k)>& values);

} // namespace Tamrik
