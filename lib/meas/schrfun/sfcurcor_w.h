#pragma once
// The pseudoscalar and axial time-slice correlators of one propagator S
// from a Schroedinger-functional wall, along the decay direction j of the
// phases:
//   pseudo[t] =  Re sft[0][t] of Re tr(S^dag S)
//   axial[t]  = -Re sft[0][t] of Re tr(S^dag G(2^j) S)
// Both arrays are resized to the phases' number of slices. Collective (one
// momentum projection each).

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

void SFcurcor(const Fenn::LatticePropagator& quark_prop, Fenn::multi1d<Fenn::Real>& pseudo_prop_corr,
              Fenn::multi1d<Fenn::Real>& axial_prop_corr, const SftMom& phases);

} // namespace Tamrik
