/*
 * Removes from five-dimensional fermions their components along the leading rows of a vector set.
 * The overloads supply row counts and pass through the templates to project, except the
 * single-vector form, which calls it directly.
 */
#include "meas/eig/gramschm_array.h"

#include "meas/eig/eig_vec.h"

namespace Tamrik {

using Fenn::LatticeFermion;
using Fenn::multi1d;
using Fenn::multi2d;
using Fenn::OrderedSubset;

namespace {
// One projection with one coefficient summed over the slices; psi's length
// is the slice count.
template <class T> void project(multi1d<T>& psi, const multi1d<T>& v, const OrderedSubset& s) {
  // Slice products of 0.3 and 0.4 give the coefficient 0.7, which is then used in both slices; a
  // coefficient for each slice would be a different projection. The helpers loop over v's length,
  // so psi needs the same number of slices.
  const Fenn::Complex xp = EigVec::inner(v, psi, s);
  EigVec::axpy(psi, Fenn::Complex(-xp), v, s);
}
} // namespace

template <class T>
void GramSchmArray_T(multi1d<T>& psi, const multi2d<T>& vec, int Nvec, const OrderedSubset& s) {
  for (int n = 0; n < Nvec; ++n) {
    project(psi, vec[n], s);
  }
}

template <class T>
void GramSchmArray_T(multi2d<T>& psi, int Npsi, const multi2d<T>& vec, int Nvec,
                     const OrderedSubset& s) {
  for (int m = 0; m < Npsi; ++m) {
    // The projection takes a non-const reference, so the row needs a name. Nothing is copied back
    // afterwards: the result reaches psi only because row refers to psi's own storage.
    multi1d<T> row = psi[m];
    GramSchmArray_T(row, vec, Nvec, s);
  }
}

// Both forms are instantiated for LatticeFermion, matching the extern declarations in the header.
template void GramSchmArray_T(multi1d<LatticeFermion>&, const multi2d<LatticeFermion>&, int,
                              const OrderedSubset&);
template void GramSchmArray_T(multi2d<LatticeFermion>&, int, const multi2d<LatticeFermion>&, int,
                              const OrderedSubset&);

void GramSchmArray(multi1d<LatticeFermion>& psi, const multi1d<LatticeFermion>& vec,
                   const OrderedSubset& s) {
  project(psi, vec, s);
}

void GramSchmArray(multi1d<LatticeFermion>& psi, const multi2d<LatticeFermion>& vec,
                   const OrderedSubset& s) {
  // size2 is the number of rows, hence of vectors, not of slices.
  GramSchmArray_T(psi, vec, vec.size2(), s);
}

void GramSchmArray(multi1d<LatticeFermion>& psi, const multi2d<LatticeFermion>& vec, int Nvec,
                   const OrderedSubset& s) {
  GramSchmArray_T(psi, vec, Nvec, s);
}

void GramSchmArray(multi2d<LatticeFermion>& psi, const multi2d<LatticeFermion>& vec,
                   const OrderedSubset& s) {
  GramSchmArray_T(psi, psi.size2(), vec, vec.size2(), s);
}

void GramSchmArray(multi2d<LatticeFermion>& psi, const multi2d<LatticeFermion>& vec, int Nvec,
                   const OrderedSubset& s) {
  GramSchmArray_T(psi, psi.size2(), vec, Nvec, s);
}

void GramSchmArray(multi2d<LatticeFermion>& psi, int Npsi, const multi2d<LatticeFermion>& vec,
                   int Nvec, const OrderedSubset& s) {
  GramSchmArray_T(psi, Npsi, vec, Nvec, s);
}

} // namespace Tamrik
