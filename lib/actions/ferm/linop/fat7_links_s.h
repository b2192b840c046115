#pragma once
// Tamrik::Fat7_Links: the fat links of the improved staggered action, the
// thin link plus three-, five- and seven-link staples and the five-link
// Lepage term, each weighted by its tadpole factor of u0:
//
//   5/8 U + c3 S3 + c5 S5 + c7 S7 + cL (Lepage),
//   c3 = -1/(16 u0^2), c5 = 1/(64 u0^4), c7 = -1/(384 u0^6), cL = -1/(16 u0^4).
//
// uf must hold Nd fields; every entry is overwritten on all sites. The wider
// staples are built from the narrower ones, one whole-field shift per
// neighbour access. Collective (shifts). u0 must be non-zero (the caller
// checks the parameter it reads).

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/lattice.h"

namespace Tamrik {

void Fat7_Links(const GaugeLinks& u, GaugeLinks& uf, Fenn::Real u0);

} // namespace Tamrik
