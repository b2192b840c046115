#pragma once
// Tamrik::EigenInfo: the low eigenpairs of a Hermitian Wilson-type operator H
// and its largest eigenvalue magnitude, as RITZ_KS_HERM_WILSON stores them in
// the named-object map for later measurements and the overlap actions.
//
//   evals    eigenvalues of H of smallest magnitude, signed, by increasing
//            magnitude; only pairs that passed their residual checks are
//            stored, so a consumer may project out every element
//   evecs    evecs[i] belongs to evals[i]: unit norm and mutually orthogonal
//            on the operator's subset, zero outside it
//   largest  the largest eigenvalue magnitude of H (never negative)
//
// A plain record: default construction leaves both arrays empty. Local.

#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

struct EigenInfo {
  Fenn::multi1d<Fenn::Real> evals;
  Fenn::multi1d<Fenn::LatticeFermion> evecs;
  Fenn::Real largest = 0;
};

} // namespace Tamrik
