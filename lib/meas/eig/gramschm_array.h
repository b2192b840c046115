#pragma once
// Gram-Schmidt projection of five-dimensional fermions (arrays of N5 slices):
// psi <- psi - <v, psi> v on the subset s for each vector v in index order,
// where <v, psi> sums the slice inner products, each slice once. A set of
// vectors is a Fenn::multi2d whose rows are the vectors. N5 is psi's length
// for a single psi and vec's row length for a set of psi. As the
// four-dimensional forms (gramschm.h): no normalisation, sites outside s
// untouched, counts select the leading rows, no size checks. Collective.

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class T>
void GramSchmArray_T(Fenn::multi1d<T>& psi, const Fenn::multi2d<T>& vec, int Nvec,
                     const Fenn::OrderedSubset& s);
template <class T>
void GramSchmArray_T(Fenn::multi2d<T>& psi, int Npsi, const Fenn::multi2d<T>& vec, int Nvec,
                     const Fenn::OrderedSubset& s);

void GramSchmArray(Fenn::multi1d<Fenn::LatticeFermion>& psi,
                   const Fenn::multi1d<Fenn::LatticeFermion>& vec, const Fenn::OrderedSubset& s);
void GramSchmArray(Fenn::multi1d<Fenn::LatticeFermion>& psi,
                   const Fenn::multi2d<Fenn::LatticeFermion>& vec, const Fenn::OrderedSubset& s);
void GramSchmArray(Fenn::multi1d<Fenn::LatticeFermion>& psi,
                   const Fenn::multi2d<Fenn::LatticeFermion>& vec, int Nvec,
                   const Fenn::OrderedSubset& s);
void GramSchmArray(Fenn::multi2d<Fenn::LatticeFermion>& psi,
                   const Fenn::multi2d<Fenn::LatticeFermion>& vec, const Fenn::OrderedSubset& s);
void GramSchmArray(Fenn::multi2d<Fenn::LatticeFermion>& psi,
                   const Fenn::multi2d<Fenn::LatticeFermion>& vec, int Nvec,
                   const Fenn::OrderedSubset& s);
void GramSchmArray(Fenn::multi2d<Fenn::LatticeFermion>& psi, int Npsi,
                   const Fenn::multi2d<Fenn::LatticeFermion>& vec, int Nvec,
                   const Fenn::OrderedSubset& s);

extern template void GramSchmArray_T(Fenn::multi1d<Fenn::LatticeFermion>&,
                                     const Fenn::multi2d<Fenn::LatticeFermion>&, int,
                                     const Fenn::OrderedSubset&);
extern template void GramSchmArray_T(Fenn::multi2d<Fenn::LatticeFermion>&, int,
                                     const Fenn::multi2d<Fenn::LatticeFermion>&, int,
                                     const Fenn::OrderedSubset&);

} // namespace Tamrik
