#pragma once
// Column slicing between propagators, fermions and colour vectors: one
// source column (colour, spin) of a propagator to or from a fermion, and a
// colour vector into one spin component of a fermion. The staggered forms
// have one spin component and no spin argument. Each comes in double and in
// single precision.
//
// Local: each node writes its own sites; nothing communicates. An index
// outside its range ends the job.

#include "fenn/lattice.h"
#include "fenn/named_types.h"

namespace Tamrik {

// a[s][c] = b[s][spin][c][color]: a is overwritten.
void PropToFerm(const Fenn::LatticePropagator& b, Fenn::LatticeFermion& a, int color_index,
                int spin_index);
void PropToFerm(const Fenn::LatticeStaggeredPropagator& b, Fenn::LatticeStaggeredFermion& a,
                int color_index);
void PropToFerm(const Fenn::LatticePropagatorF& b, Fenn::LatticeFermionF& a, int color_index,
                int spin_index);
void PropToFerm(const Fenn::LatticeStaggeredPropagatorF& b, Fenn::LatticeStaggeredFermionF& a,
                int color_index);

// b[s][spin][c][color] = a[s][c]; the other columns of b are unchanged.
void FermToProp(const Fenn::LatticeFermion& a, Fenn::LatticePropagator& b, int color_index,
                int spin_index);
void FermToProp(const Fenn::LatticeStaggeredFermion& a, Fenn::LatticeStaggeredPropagator& b,
                int color_index);
void FermToProp(const Fenn::LatticeFermionF& a, Fenn::LatticePropagatorF& b, int color_index,
                int spin_index);
void FermToProp(const Fenn::LatticeStaggeredFermionF& a, Fenn::LatticeStaggeredPropagatorF& b,
                int color_index);

// a[spin][c] = v[c]; the other spin components of a are unchanged.
void CvToFerm(const Fenn::LatticeColorVector& v, Fenn::LatticeFermion& a, int spin_index);
void CvToFerm(const Fenn::LatticeColorVector& v, Fenn::LatticeStaggeredFermion& a);
void CvToFerm(const Fenn::LatticeColorVectorF& v, Fenn::LatticeFermionF& a, int spin_index);
void CvToFerm(const Fenn::LatticeColorVectorF& v, Fenn::LatticeStaggeredFermionF& a);

} // namespace Tamrik
