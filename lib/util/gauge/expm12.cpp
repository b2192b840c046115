/*
 * Exponentiates each site matrix on this node in place, through a local copy that expm12Site
 * overwrites.
 */
#include "util/gauge/expm12.h"

#include "util/gauge/su3_site.h"

#include "fenn/layout.h"

namespace Tamrik {

void expm12(Fenn::LatticeColorMatrix& a) {
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    SU3Site::Mat m = SU3Site::load(a.elem(i));
    SU3Site::expm12Site(m);
    SU3Site::store(a.elem(i), m);
  }
}

} // namespace Tamrik
