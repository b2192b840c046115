// The class parts of the named fields of this group, compiled once.

#include "fenn/lattice.h"

namespace Fenn {

template class OLattice<ColorMatrixFSite>;
template class OLattice<ColorVectorFSite>;
template class OLattice<FermionFSite>;
template class OLattice<StaggeredFermionFSite>;
template class OLattice<PropagatorFSite>;
template class OLattice<StaggeredPropagatorFSite>;
template class OLattice<ComplexFSite>;

} // namespace Fenn
