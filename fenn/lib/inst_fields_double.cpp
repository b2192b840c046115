// The class parts of the named fields of this group, compiled once.

#include "fenn/lattice.h"

namespace Fenn {

template class OLattice<ColorMatrixSite>;
template class OLattice<ColorVectorSite>;
template class OLattice<FermionSite>;
template class OLattice<HalfFermionSite>;
template class OLattice<StaggeredFermionSite>;
template class OLattice<PropagatorSite>;
template class OLattice<StaggeredPropagatorSite>;
template class OLattice<SpinMatrixSite>;

} // namespace Fenn
