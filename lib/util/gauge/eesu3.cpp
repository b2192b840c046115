/*
 * Replaces each site matrix on this node by its exponential, one independent load, eesu3Site and
 * store.
 */
#include "util/gauge/eesu3.h"

#include "util/gauge/su3_site.h"

#include "fenn/layout.h"

namespace Tamrik {

void eesu3(Fenn::LatticeColorMatrix& a) {
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    SU3Site::store(a.elem(i), SU3Site::eesu3Site(SU3Site::load(a.elem(i))));
  }
}

} // namespace Tamrik
