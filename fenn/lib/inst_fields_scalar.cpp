// The class parts of the named fields of this group, compiled once.

#include "fenn/lattice.h"

namespace Fenn {

template class OLattice<ComplexSite>;
template class OLattice<RealSite>;
template class OLattice<IntegerSite>;
template class OLattice<BooleanSite>;
template class OLattice<SeedSite>;

} // namespace Fenn
