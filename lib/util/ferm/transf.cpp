/*
 * Copies one source column between a propagator and a fermion, or a colour vector into one spin
 * component, site by site on the local node. Three templates hold the loops and take the number of
 * spin components as an argument, so the same code serves four-spin and staggered fields. The
 * public overloads are stamped out by a macro that forwards to them. Indices are checked once,
 * before the loop, so a bad one stops the job before any element is written.
 */
#include "util/ferm/transf.h"

#include "fenn/init.h"
#include "fenn/layout.h"

namespace Tamrik {

namespace {

constexpr int Nc = 3;

// The message gives the inclusive range: index 4 with extent 4 is reported as outside 0..3.
void checkIndex(int index, int extent, const char* what) {
  if (index < 0 || index >= extent) {
    Fenn::Fenn_error_exit("%s index %d is outside 0..%d", what, index, extent - 1);
  }
}

// The sink indices (s, c) run over the fermion while the source indices (spin, color) stay fixed.
// Every component of a local site is assigned, so the old contents of a do not matter.
template <class P, class F> void propToFerm(const P& b, F& a, int color, int spin, int ns) {
  checkIndex(color, Nc, "color");
  checkIndex(spin, ns, "spin");
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    for (int s = 0; s < ns; ++s) {
      for (int c = 0; c < Nc; ++c) {
        a.elem(i).elem(s).elem(c) = b.elem(i).elem(s, spin).elem(c, color);
      }
    }
  }
}

// The mirror of propToFerm with the same index order, which makes a write followed by a read of
// the same column exact. Only one column is assigned, so b must already hold meaningful values
// elsewhere.
template <class F, class P> void fermToProp(const F& a, P& b, int color, int spin, int ns) {
  checkIndex(color, Nc, "color");
  checkIndex(spin, ns, "spin");
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    for (int s = 0; s < ns; ++s) {
      for (int c = 0; c < Nc; ++c) {
        b.elem(i).elem(s, spin).elem(c, color) = a.elem(i).elem(s).elem(c);
      }
    }
  }
}

// A colour vector has no spin index, hence the empty elem() on its spin level.
template <class V, class F> void cvToFerm(const V& v, F& a, int spin, int ns) {
  checkIndex(spin, ns, "spin");
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < Nc; ++c) {
      a.elem(i).elem(spin).elem(c) = v.elem(i).elem().elem(c);
    }
  }
}

} // namespace

// Defines the six public overloads for one precision. The four-spin forms pass ns = 4; the
// staggered ones pass spin 0 with ns = 1, so their spin check cannot fail.
#define TAMRIK_TRANSF(P, F, SP, SF, V)                                                            \
  void PropToFerm(const Fenn::P& b, Fenn::F& a, int color_index, int spin_index) {                \
    propToFerm(b, a, color_index, spin_index, 4);                                                  \
  }                                                                                                \
  void PropToFerm(const Fenn::SP& b, Fenn::SF& a, int color_index) { propToFerm(b, a, color_index, 0, 1); } \
  void FermToProp(const Fenn::F& a, Fenn::P& b, int color_index, int spin_index) {                \
    fermToProp(a, b, color_index, spin_index, 4);                                                  \
  }                                                                                                \
  void FermToProp(const Fenn::SF& a, Fenn::SP& b, int color_index) { fermToProp(a, b, color_index, 0, 1); } \
  void CvToFerm(const Fenn::V& v, Fenn::F& a, int spin_index) { cvToFerm(v, a, spin_index, 4); }  \
  void CvToFerm(const Fenn::V& v, Fenn::SF& a) { cvToFerm(v, a, 0, 1); }

TAMRIK_TRANSF(LatticePropagator, LatticeFermion, LatticeStaggeredPropagator, LatticeStaggeredFermion,
              LatticeColorVector)
TAMRIK_TRANSF(LatticePropagatorF, LatticeFermionF, LatticeStaggeredPropagatorF, LatticeStaggeredFermionF,
              LatticeColorVectorF)

#undef TAMRIK_TRANSF

} // namespace Tamrik
