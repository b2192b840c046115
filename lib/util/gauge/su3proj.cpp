/*
 * Multiplies u from the left, site by site, by the SU(2) element that best aligns a block of u w
 * with the unit matrix. The public overloads, one per subset kind and one for all sites, hand over
 * to a single template, which checks the subgroup number once before the site loop and then works
 * on each site independently.
 */
#include "util/gauge/su3proj.h"

#include "util/gauge/site_loops.h"
#include "util/gauge/su3_site.h"

#include <cmath>

namespace Tamrik {

namespace {
// Below this norm the subgroup part of a block gives no direction to turn to.
constexpr double fuzz = 1e-10;
} // namespace

template <class S>
void su3proj_t(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index, const S& s) {
  int i1 = 0;
  int i2 = 0;
  SU3Site::su2PairOrExit(su2_index, i1, i2);
  SU3Site::forSites(s, [&](int i) {
    const SU3Site::Mat um = SU3Site::load(u.elem(i));
    const SU3Site::Mat v = um * SU3Site::load(w.elem(i));
    double r[4];
    SU3Site::su2ExtractSite(v, i1, i2, r);
    const double rl = std::sqrt(((r[0] * r[0] + r[1] * r[1]) + r[2] * r[2]) + r[3] * r[3]);
    double a[4] = {1.0, 0.0, 0.0, 0.0};
    if (rl > fuzz) {
      // The conjugate of the normalised block cancels its SU(2) part, leaving rl as that block's
      // share of the trace: r = (0, 2, 0, 0) gives rl = 2 and a = (0, -1, 0, 0).
      const double f = 1.0 / rl;
      a[0] = r[0] * f;
      a[1] = -(r[1] * f);
      a[2] = -(r[2] * f);
      a[3] = -(r[3] * f);
    }
    SU3Site::store(u.elem(i), SU3Site::sunFillSite(a, i1, i2) * um);
  });
}

template void su3proj_t<Fenn::OrderedSubset>(Fenn::LatticeColorMatrix&, const Fenn::LatticeColorMatrix&, int,
                                             const Fenn::OrderedSubset&);
template void su3proj_t<Fenn::UnorderedSubset>(Fenn::LatticeColorMatrix&, const Fenn::LatticeColorMatrix&, int,
                                               const Fenn::UnorderedSubset&);

void su3proj(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index,
             const Fenn::OrderedSubset& s) {
  su3proj_t(u, w, su2_index, s);
}
void su3proj(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index,
             const Fenn::UnorderedSubset& s) {
  su3proj_t(u, w, su2_index, s);
}
void su3proj(Fenn::LatticeColorMatrix& u, const Fenn::LatticeColorMatrix& w, int su2_index) {
  su3proj_t(u, w, su2_index, Fenn::all);
}

} // namespace Tamrik
