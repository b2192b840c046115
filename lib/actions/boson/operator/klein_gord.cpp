/*
 * Applies a nearest-neighbour hopping operator to several field types through one template: the
 * diagonal term is written into chi first, then each hopping direction subtracts its forward and
 * backward neighbour. The macro stamps out the public overloads, which differ only in the field
 * type.
 */
#include "actions/boson/operator/klein_gord.h"

#include "fenn/map.h"

namespace Tamrik {

namespace {

template <class T>
void kleinGordT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const T& psi, T& chi,
                const Fenn::Real& mass, int j_decay) {
  // psi is read again after chi is first written.
  if (&psi == &chi) {
    const T copy = psi;
    // The copy is a different object from chi, so the recursion stops after one level.
    kleinGordT(u, copy, chi, mass, j_decay);
    return;
  }
  // Counted, not assumed, since a j_decay outside the lattice directions excludes nothing: with Nd
  // = 4, j_decay = 3 gives mass + 6 and j_decay = -1 gives mass + 8.
  int hops = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu != j_decay) {
      ++hops;
    }
  }
  const Fenn::Real c = mass + Fenn::Real(2.0 * hops);
  chi = c * psi;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == j_decay) {
      continue;
    }
    const T f = Fenn::shift(psi, +1, mu);
    // Multiplied at the site that holds the link and shifted afterwards, so the link field itself
    // needs no shift.
    const T b_at = Fenn::adj(u[mu]) * psi;
    const T b = Fenn::shift(b_at, -1, mu);
    chi -= u[mu] * f + b;
  }
}

} // namespace

#define TAMRIK_KLEIN_GORD_FORM(Field)                                                              \
  void klein_gord(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Field& psi, Field& chi,  \
                  const Fenn::Real& mass, int j_decay) {                                           \
    kleinGordT(u, psi, chi, mass, j_decay);                                                        \
  }

TAMRIK_KLEIN_GORD_FORM(Fenn::LatticeFermion)
TAMRIK_KLEIN_GORD_FORM(Fenn::LatticeColorVector)
TAMRIK_KLEIN_GORD_FORM(Fenn::LatticeStaggeredPropagator)
TAMRIK_KLEIN_GORD_FORM(Fenn::LatticePropagator)

#undef TAMRIK_KLEIN_GORD_FORM

} // namespace Tamrik
