/*
 * Turns a subgroup number into a colour pair once, then writes four reals per site of the subset
 * through SU3Site::su2ExtractSite; the two overloads choose the kernel by subset type.
 */
#include "util/gauge/su2extract.h"

#include "util/gauge/site_loops.h"
#include "util/gauge/su3_site.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

template <class S>
void su2Extract_t(Fenn::multi1d<Fenn::LatticeReal>& r, const Fenn::LatticeColorMatrix& source, int su2_index,
                  const S& s) {
  if (r.size() != 4) {
    Fenn::FennIO::cerr << "su2Extract: return result invalid size" << std::endl;
    Fenn::Fenn_abort(1);
  }
  int i1 = 0;
  int i2 = 0;
  // Resolved ahead of the loop, so a bad subgroup number ends the job before a site is written.
  SU3Site::su2PairOrExit(su2_index, i1, i2);
  SU3Site::forSites(s, [&](int i) {
    double a[4];
    SU3Site::su2ExtractSite(SU3Site::load(source.elem(i)), i1, i2, a);
    for (int k = 0; k < 4; ++k) {
      r[k].elem(i).elem().elem().elem() = a[k];
    }
  });
}

// The header only declares the template; these instantiations supply its code to other callers,
// and a further subset type would need its own.
template void su2Extract_t<Fenn::OrderedSubset>(Fenn::multi1d<Fenn::LatticeReal>&, const Fenn::LatticeColorMatrix&,
                                                int, const Fenn::OrderedSubset&);
template void su2Extract_t<Fenn::UnorderedSubset>(Fenn::multi1d<Fenn::LatticeReal>&, const Fenn::LatticeColorMatrix&,
                                                  int, const Fenn::UnorderedSubset&);

void su2Extract(Fenn::multi1d<Fenn::LatticeReal>& r, const Fenn::LatticeColorMatrix& source, int su2_index,
                const Fenn::OrderedSubset& s) {
  su2Extract_t(r, source, su2_index, s);
}
void su2Extract(Fenn::multi1d<Fenn::LatticeReal>& r, const Fenn::LatticeColorMatrix& source, int su2_index,
                const Fenn::UnorderedSubset& s) {
  su2Extract_t(r, source, su2_index, s);
}

} // namespace Tamrik
