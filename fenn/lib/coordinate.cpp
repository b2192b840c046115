/*
 * Builds a field holding, at each site, its coordinate along one direction.
 */
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/named_types.h"

namespace Fenn {

LatticeInteger Layout::latticeCoordinate(int dir) {
  // Cast to unsigned, a negative dir becomes huge, so one test covers both ends.
  if (static_cast<unsigned>(dir) >= static_cast<unsigned>(Nd)) {
    Fenn_error_exit("dimension out of bounds");
  }
  LatticeInteger c;
  const int me = nodeNumber();
  const int n = sitesOnNode();
  for (int i = 0; i < n; ++i) {
    c.elem(i) = IntegerSite(RScalar<int>(siteCoords(me, i)[dir]));
  }
  return c;
}

} // namespace Fenn
