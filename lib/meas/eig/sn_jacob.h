#pragma once
// Cyclic Jacobi diagonalisation of an operator's Hermitian matrix in the span
// of N orthonormal vectors, applying every rotation to the vectors too.
//
// On entry lambda[n] = <psi[n], M psi[n]> and off_diag holds the strictly
// lower triangle packed row by row: for q < p, off_diag[p(p-1)/2 + q] =
// <psi[q], M psi[p]>. On return the vectors are the Ritz vectors of M in
// their span, lambda the matching eigenvalues, both ordered by increasing
// |lambda| (equal magnitudes keep their order); off_diag holds the rotated
// matrix, unordered. A pair is rotated while |H_ij|^2 > |tol^2 lambda_i
// lambda_j|. The result is the number of sweeps made, the last (without
// rotations) included. More than max_sweeps sweeps end the job. Sizes are
// not checked (lambda N, off_diag N(N-1)/2, psi N entries).
//
// Vector updates act on the subset s only. The matrix work is the same on
// every node; the call is local (it makes no global sums).

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class T>
int SN_Jacob_t(Fenn::multi1d<T>& psi, int N, Fenn::multi1d<Fenn::Real>& lambda,
               Fenn::multi1d<Fenn::Complex>& off_diag, Fenn::Real tol, int max_sweeps,
               const Fenn::OrderedSubset& s);

int SN_Jacob(Fenn::multi1d<Fenn::LatticeFermion>& psi, int N, Fenn::multi1d<Fenn::Real>& lambda,
             Fenn::multi1d<Fenn::Complex>& off_diag, Fenn::Real tol, int max_sweeps,
             const Fenn::OrderedSubset& s);

extern template int SN_Jacob_t(Fenn::multi1d<Fenn::LatticeFermion>&, int,
                               Fenn::multi1d<Fenn::Real>&, Fenn::multi1d<Fenn::Complex>&,
                               Fenn::Real, int, const Fenn::OrderedSubset&);

} // namespace Tamrik
