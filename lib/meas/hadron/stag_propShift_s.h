#pragma once
// Hypercube displacements of staggered fields and the kinds of shift the
// staggered correlators use.
//
// A displacement `delta` has Nd = 4 entries, each 0 or 1; its corner index
// is delta[0] + 2 delta[1] + 4 delta[2] + 8 delta[3] (bit mu = delta[mu]).
//
//   deltaToPropIndex(delta)           the corner index (local);
//   PropIndexTodelta(index, delta)    its inverse; delta must have 4 entries
//                                     (local);
//   shiftDeltaProp(delta, src)        result(x) = src(x + sum delta[mu] mu);
//   shiftDeltaProp(delta, src, sym)   each step the average of the forward
//                                     and the backward step when sym is set;
//   shiftDeltaPropCov(delta, src, u, sym)
//                                     the gauge-covariant shift, averaged
//                                     over every order of the set directions;
//                                     with sym every single step is the
//                                     average of the forward and the backward
//                                     covariant step. u holds the 4 links.
//
// The shifts are collective (each step exchanges a face): every node calls
// them with the same displacement. A displacement of the wrong size, an entry
// that is neither 0 nor 1 and a corner index outside 0..15 are detected alike
// by every node: the primary node reports on FennIO::cerr and the job ends
// with status 1.

#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

// How a correlator carries a propagator across the hypercube. The values are
// part of the interface (they are read from and written as integers).
enum Stag_shift_option {
  NON_GAUGE_INVAR = 0,
  GAUGE_INVAR = 1,
  SYM_NON_GAUGE_INVAR = 2,
  SYM_GAUGE_INVAR = 3,
};

// The shift kind of the two flags of a spectrum input.
Stag_shift_option stagShiftKind(bool gauge_shift, bool sym_shift);

int deltaToPropIndex(Fenn::multi1d<int>& delta);
void PropIndexTodelta(int src_index, Fenn::multi1d<int>& delta);

Fenn::LatticeStaggeredPropagator shiftDeltaProp(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredPropagator& src);
Fenn::LatticeStaggeredPropagator shiftDeltaProp(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredPropagator& src,
                                                bool symmetric);
Fenn::LatticeStaggeredFermion
shiftDeltaProp(Fenn::multi1d<int>& delta, const Fenn::LatticeStaggeredFermion& src, bool symmetric);

Fenn::LatticeStaggeredPropagator shiftDeltaPropCov(Fenn::multi1d<int>& delta,
                                                   const Fenn::LatticeStaggeredPropagator& src,
                                                   Fenn::multi1d<Fenn::LatticeColorMatrix> u,
                                                   bool symmetric);
Fenn::LatticeStaggeredFermion shiftDeltaPropCov(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredFermion& src,
                                                Fenn::multi1d<Fenn::LatticeColorMatrix> u,
                                                bool symmetric);

// The shift of one kind: plain, covariant, symmetric plain, symmetric
// covariant. A kind outside 0..3 reports "Shift type <k> unsupported." and
// ends the job with status 1.
Fenn::LatticeStaggeredPropagator
shiftDeltaPropKind(Fenn::multi1d<int>& delta, const Fenn::LatticeStaggeredPropagator& src,
                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int shift_kind);
Fenn::LatticeStaggeredFermion shiftDeltaPropKind(Fenn::multi1d<int>& delta,
                                                 const Fenn::LatticeStaggeredFermion& src,
                                                 const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                                 int shift_kind);

} // namespace Tamrik
