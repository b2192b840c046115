/*
 * Gathers four real fields into one SU(2) element per site and writes it as a full colour matrix.
 * Both overloads share one template, which resolves the subgroup number before the loop, so a bad
 * number ends the job with dest unwritten.
 */
#include "util/gauge/sunfill.h"

#include "util/gauge/site_loops.h"
#include "util/gauge/su3_site.h"

namespace Tamrik {

template <class S>
void sunFill_t(Fenn::LatticeColorMatrix& dest, const Fenn::multi1d<Fenn::LatticeReal>& r, int su2_index, const S& s) {
  int i1 = 0;
  int i2 = 0;
  SU3Site::su2PairOrExit(su2_index, i1, i2);
  SU3Site::forSites(s, [&](int i) {
    double a[4];
    for (int k = 0; k < 4; ++k) {
      a[k] = r[k].elem(i).elem().elem().elem();
    }
    // For subgroup 0, the pair (0, 1), the components (0, 0, 0, 1) give diag(i, -i, 1).
    SU3Site::store(dest.elem(i), SU3Site::sunFillSite(a, i1, i2));
  });
}

template void sunFill_t<Fenn::OrderedSubset>(Fenn::LatticeColorMatrix&, const Fenn::multi1d<Fenn::LatticeReal>&, int,
                                             const Fenn::OrderedSubset&);
template void sunFill_t<Fenn::UnorderedSubset>(Fenn::LatticeColorMatrix&, const Fenn::multi1d<Fenn::LatticeReal>&,
                                               int, const Fenn::UnorderedSubset&);

void sunFill(Fenn::LatticeColorMatrix& dest, const Fenn::multi1d<Fenn::LatticeReal>& r, int su2_index,
             const Fenn::OrderedSubset& s) {
  sunFill_t(dest, r, su2_index, s);
}
void sunFill(Fenn::LatticeColorMatrix& dest, const Fenn::multi1d<Fenn::LatticeReal>& r, int su2_index,
             const Fenn::UnorderedSubset& s) {
  sunFill_t(dest, r, su2_index, s);
}

} // namespace Tamrik
