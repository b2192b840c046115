#pragma once
// Tamrik::Triple_Links: the Naik links of the improved staggered action,
// uf3[mu](x) = -1/(24 u0^2) U_mu(x) U_mu(x+mu) U_mu(x+2mu). uf3 must hold Nd
// fields. Collective (shifts).

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/lattice.h"

namespace Tamrik {

void Triple_Links(const GaugeLinks& u, GaugeLinks& uf3, Fenn::Real u0);

} // namespace Tamrik
