#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/named_types.h"

namespace Fenn {

LatticeInteger Layout::latticeCoordinate(int dir) {
  if (dir < 0 || dir >= Nd) {
    Fenn_error_exit("Layout::latticeCoordinate: direction %d is outside 0..%d", dir, Nd - 1);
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
