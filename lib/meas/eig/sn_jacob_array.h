#pragma once
// The Jacobi diagonalisation of sn_jacob.h for five-dimensional vectors: psi
// is a Fenn::multi2d whose row n is vector n, its row length the number of
// slices; every rotation and exchange acts on every slice, on the subset s.
// Local.

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class T>
int SN_Jacob_Array_t(Fenn::multi2d<T>& psi, int N, Fenn::multi1d<Fenn::Real>& lambda,
                     Fenn::multi1d<Fenn::Complex>& off_diag, Fenn::Real tol, int max_sweeps,
                     const Fenn::OrderedSubset& s);

int SN_Jacob_Array(Fenn::multi2d<Fenn::LatticeFermion>& psi, int N,
                   Fenn::multi1d<Fenn::Real>& lambda, Fenn::multi1d<Fenn::Complex>& off_diag,
                   Fenn::Real tol, int max_sweeps, const Fenn::OrderedSubset& s);

extern template int SN_Jacob_Array_t(Fenn::multi2d<Fenn::LatticeFermion>&, int,
                                     Fenn::multi1d<Fenn::Real>&, Fenn::multi1d<Fenn::Complex>&,
                                     Fenn::Real, int, const Fenn::OrderedSubset&);

} // namespace Tamrik
