/*
 * Removes from one or more fermions their components along given vectors. All overloads end in
 * project, which takes out one direction; the templates loop over the vectors and over the
 * fermions, and the plain functions fill in counts from the array sizes.
 */
#include "meas/eig/gramschm.h"

#include "meas/eig/eig_vec.h"

namespace Tamrik {

using Fenn::LatticeFermion;
using Fenn::multi1d;
using Fenn::OrderedSubset;

namespace {
// One projection; the coefficient comes from psi as it is now.
template <class V> void project(V& psi, const V& v, const OrderedSubset& s) {
  // With a unit v, a coefficient of 0.6 leaves 0.6 - 0.6 = 0 along v; if v had squared norm 2,
  // -0.6 would remain.
  const Fenn::Complex xp = EigVec::inner(v, psi, s);
  EigVec::axpy(psi, Fenn::Complex(-xp), v, s);
}
} // namespace

template <class T>
void GramSchm_T(T& psi, const multi1d<T>& vec, int Nvec, const OrderedSubset& s) {
  for (int n = 0; n < Nvec; ++n) {
    project(psi, vec[n], s);
  }
}

template <class T>
void GramSchm_T(multi1d<T>& psi, int Npsi, const multi1d<T>& vec, int Nvec,
                const OrderedSubset& s) {
  // Each psi is projected on its own; the psi are not made orthogonal to one another.
  for (int m = 0; m < Npsi; ++m) {
    GramSchm_T(psi[m], vec, Nvec, s);
  }
}

// The template bodies are visible only in this source, so another element type needs its own
// instantiation here.
template void GramSchm_T(multi1d<LatticeFermion>&, int, const multi1d<LatticeFermion>&, int,
                         const OrderedSubset&);
template void GramSchm_T(LatticeFermion&, const multi1d<LatticeFermion>&, int,
                         const OrderedSubset&);

void GramSchm(LatticeFermion& psi, const LatticeFermion& vec, const OrderedSubset& s) {
  project(psi, vec, s);
}

void GramSchm(LatticeFermion& psi, const multi1d<LatticeFermion>& vec, const OrderedSubset& s) {
  GramSchm_T(psi, vec, vec.size(), s);
}

void GramSchm(LatticeFermion& psi, const multi1d<LatticeFermion>& vec, int Nvec,
              const OrderedSubset& s) {
  GramSchm_T(psi, vec, Nvec, s);
}

void GramSchm(multi1d<LatticeFermion>& psi, const multi1d<LatticeFermion>& vec,
              const OrderedSubset& s) {
  GramSchm_T(psi, psi.size(), vec, vec.size(), s);
}

void GramSchm(multi1d<LatticeFermion>& psi, const multi1d<LatticeFermion>& vec, int Nvec,
              const OrderedSubset& s) {
  GramSchm_T(psi, psi.size(), vec, Nvec, s);
}

void GramSchm(multi1d<LatticeFermion>& psi, int Npsi, const multi1d<LatticeFermion>& vec, int Nvec,
              const OrderedSubset& s) {
  GramSchm_T(psi, Npsi, vec, Nvec, s);
}

} // namespace Tamrik
