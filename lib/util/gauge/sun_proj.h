#pragma once
// Projection onto SU(3) by repeated SU(2)-subgroup maximisation: v (holding
// a starting matrix on entry) becomes the SU(3) matrix with the largest
// Re tr(v w). Sweeps over the three subgroups, each followed by a
// reunitarisation, run while the relative change of the normalised trace
// exceeds BlkAccu and fewer than BlkMax sweeps have been made. For the SU(3)
// matrix nearest to X pass w = adj(X).
//
// Collective: the site count and the traces are global sums, so every node
// calls with the same arguments and all make the same number of sweeps. An
// empty subset leaves v as it is.

#include "fenn/named_types.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class S>
void sun_proj_t(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax,
                const S& s);

void sun_proj(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax,
              const Fenn::OrderedSubset& s);
void sun_proj(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax,
              const Fenn::UnorderedSubset& s);
void sun_proj(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax);

} // namespace Tamrik
