#pragma once
// The staggered nucleon two-point function: three staggered propagators
// (their one spin component's colour matrices Q, row = sink colour, column
// = source colour) antisymmetrised with the colour epsilon at source and
// sink, summed per time slice along j_decay, arranged from the source time
// t0 = t_source[j_decay] on: entry (t - t0 + n) mod n holds slice t, negated
// where the slice lies before the source when boundary < 0.
//
//   baryon_s(q1, q2, q3, ...)  6 sum eps_abc eps_a'b'c' Q1_aa' Q2_bb' Q3_cc'
//                              over the sites whose coordinates other than
//                              j_decay are all even (36 det Q for equal
//                              propagators);
//   baryon_s(q, ...)           det Q over every site of a slice;
//   baryon_local_s(q, ...)     det Q over the even sites as above.
//
// Collective (one global sum per slice). barprop must hold at least n
// entries, t0 must lie in 0..n-1 and j_decay in 0..3: otherwise the primary
// node reports on FennIO::cerr and the job ends with status 1.

#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

void baryon_s(Fenn::LatticeStaggeredPropagator& q1, Fenn::LatticeStaggeredPropagator& q2,
              Fenn::LatticeStaggeredPropagator& q3, Fenn::multi1d<Fenn::Complex>& barprop,
              Fenn::multi1d<int>& t_source, int j_decay, int boundary);
void baryon_s(Fenn::LatticeStaggeredPropagator& q, Fenn::multi1d<Fenn::Complex>& barprop,
              Fenn::multi1d<int>& t_source, int j_decay, int boundary);
void baryon_local_s(Fenn::LatticeStaggeredPropagator& q, Fenn::multi1d<Fenn::Complex>& barprop,
                    Fenn::multi1d<int>& t_source, int j_decay, int boundary);

// b += or -= q3(i1, i2) q1(i3, i4) q2(i5, i6) by the sign s1 s2 (+1 adds,
// -1 subtracts, anything else leaves b). Local.
void lower_contract(Fenn::LatticeComplex& b, const Fenn::LatticeColorMatrix& q1,
                    const Fenn::LatticeColorMatrix& q2, const Fenn::LatticeColorMatrix& q3, int i1,
                    int i2, int i3, int i4, int i5, int i6, int s1, int s2);

} // namespace Tamrik
