/*
 * Alternates subgroup steps with reunitarisation until the summed trace settles. Each sweep passes
 * v through su3proj for subgroups 0, 1 and 2, each step starting from the last one's result, then
 * through reunit, and only then measures the trace that decides on another sweep. The public
 * overloads all enter the same template.
 */
#include "util/gauge/sun_proj.h"

#include "util/gauge/reunit.h"
#include "util/gauge/site_loops.h"
#include "util/gauge/su3_site.h"
#include "util/gauge/su3proj.h"

#include "fenn/reduce.h"

#include <cmath>

namespace Tamrik {

namespace {

// The local products fill t on the sites of s only, which are the sites the sum reads; the sum
// itself is global.
template <class S>
double traceSum(const Fenn::LatticeColorMatrix& v, const Fenn::LatticeColorMatrix& w, const S& s) {
  Fenn::LatticeReal t;
  SU3Site::forSites(s, [&](int i) {
    t.elem(i).elem().elem().elem() = SU3Site::trace(SU3Site::load(v.elem(i)) * SU3Site::load(w.elem(i))).re;
  });
  return Fenn::sum(t, s).elem().elem().elem().elem();
}

} // namespace

template <class S>
void sun_proj_t(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax,
                const S& s) {
  Fenn::LatticeInteger one;
  SU3Site::forSites(s, [&](int i) { one.elem(i).elem().elem().elem() = 1; });
  const int sites = Fenn::sum(one, s).elem().elem().elem().elem();
  // No site on any node: nothing to project, and no trace to normalise.
  if (sites <= 0) {
    return;
  }
  // Three colours times the site count, so that v w equal to the unit matrix on every site gives a
  // trace of 1.
  const double norm = 1.0 / (static_cast<double>(Fenn::Nc) * static_cast<double>(sites));
  const double accuracy = BlkAccu.elem().elem().elem().elem();

  double old_tr = norm * traceSum(v, w, s);
  // Starting at 1.0 lets the first sweep run for an accuracy below 1; a change from 0.5 to 0.6
  // then gives 0.2.
  double conver = 1.0;
  int sweeps = 0;
  while (conver > accuracy && sweeps < BlkMax) {
    ++sweeps;
    for (int k = 0; k < 3; ++k) {
      su3proj(v, w, k, s);
    }
    reunit(v, s);
    const double new_tr = norm * traceSum(v, w, s);
    // A zero trace leaves nothing to be relative to: the change itself.
    conver = old_tr != 0.0 ? std::fabs((new_tr - old_tr) / old_tr) : std::fabs(new_tr - old_tr);
    old_tr = new_tr;
  }
}

template void sun_proj_t<Fenn::OrderedSubset>(const Fenn::LatticeColorMatrix&, Fenn::LatticeColorMatrix&,
                                              const Fenn::Real&, int, const Fenn::OrderedSubset&);
template void sun_proj_t<Fenn::UnorderedSubset>(const Fenn::LatticeColorMatrix&, Fenn::LatticeColorMatrix&,
                                                const Fenn::Real&, int, const Fenn::UnorderedSubset&);

void sun_proj(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax,
              const Fenn::OrderedSubset& s) {
  sun_proj_t(w, v, BlkAccu, BlkMax, s);
}
void sun_proj(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax,
              const Fenn::UnorderedSubset& s) {
  sun_proj_t(w, v, BlkAccu, BlkMax, s);
}
void sun_proj(const Fenn::LatticeColorMatrix& w, Fenn::LatticeColorMatrix& v, const Fenn::Real& BlkAccu, int BlkMax) {
  sun_proj_t(w, v, BlkAccu, BlkMax, Fenn::all);
}

} // namespace Tamrik
