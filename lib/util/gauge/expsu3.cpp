/*
 * Applies expsu3Site to each local site, either straight into the field or, in the marking mode,
 * by way of a reunitarised copy.
 */
#include "util/gauge/expsu3.h"

#include "util/gauge/su3_site.h"

#include "fenn/evaluate.h"
#include "fenn/init.h"
#include "fenn/layout.h"

namespace Tamrik {

void expsu3(Fenn::LatticeColorMatrix& a, Reunitarize opt) {
  const int n = Fenn::Layout::sitesOnNode();
  if (opt != REUNIT_CHECK_MARK) {
    for (int i = 0; i < n; ++i) {
      SU3Site::store(a.elem(i), SU3Site::expsu3Site(SU3Site::load(a.elem(i))));
    }
    return;
  }
  // The input stays untouched until the count has passed; a is assigned only at the end.
  Fenn::LatticeColorMatrix r;
  for (int i = 0; i < n; ++i) {
    SU3Site::store(r.elem(i), SU3Site::expsu3Site(SU3Site::load(a.elem(i))));
  }
  Fenn::LatticeBoolean bad;
  int numbad = 0;
  reunit(r, bad, numbad, REUNIT_CHECK_MARK);
  if (numbad > 0) {
    Fenn::Fenn_error_exit("found some matrices violating unitarity");
  }
  a = r;
}

} // namespace Tamrik
