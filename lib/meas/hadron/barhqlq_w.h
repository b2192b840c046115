#pragma once
// Heavy-light-light baryon two-point functions.
//
// Tamrik::Baryon2PtContractions: five contractions of two propagators q1,
// q2, a sink projector T and a diquark spin matrix S into a complex field.
// With D(X, Y) = quarkContract13(X S, S Y) (the colour-antisymmetric diquark,
// first spin indices summed), tr_s / tr_c the spin / colour traces and
// <M> = Tr[T M]:
//   lambdaNaive2pt  <tr_c(q1 tr_s D(q2,q2))>
//   xi2pt           <tr_c(q1 tr_s D(q1,q2))> + <tr_c(q1 D(q1,q2))>
//   sigma2pt        <tr_c(q2 tr_s D(q1,q2))> + <tr_c(q2 D(q1,q2))>
//   lambda2pt       <tr_c(q1 tr_s D(q2,q2))> + <tr_c(q1 D(q2,q2))> + <tr_c(q2 D(q2,q1))>
//   sigmast2pt      2 (<tr_c(q2 tr_s D(q1,q2))> + <tr_c(q2 D(q1,q2))> + <tr_c(q2 D(q2,q1))>
//                      + <tr_c(q1 D(q2,q2))>) + <tr_c(q1 tr_s D(q2,q2))>
// They are local (no communication). Each is one pass over the sites: the
// diquarks and closings of a site are formed from its propagator words in
// local arrays, never as fields.
//
// Tamrik::barhqlq: sixteen fixed channels of these contractions projected
// onto the momenta and slices of a SftMom: one site pass forms all sixteen,
// one projection pass projects them (collective). The second form moves the
// time axis to the source, gives the slices before the source (which wrap
// around the lattice end) the boundary sign, may average in the
// time-reversed baryons, and writes XML (text on the primary node only).

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <string>

namespace Tamrik {

namespace Baryon2PtContractions {
Fenn::LatticeComplex lambdaNaive2pt(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2,
                                    const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& S);
Fenn::LatticeComplex xi2pt(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2,
                           const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& S);
Fenn::LatticeComplex sigma2pt(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2,
                              const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& S);
Fenn::LatticeComplex lambda2pt(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2,
                               const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& S);
Fenn::LatticeComplex sigmast2pt(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2,
                                const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& S);
} // namespace Baryon2PtContractions

// barprop[c][k][t]: channel c (0..15), momentum k, slice t, not moved.
//   c  kernel                 T       S
//   0  sigma2pt               Tmixed  Cg5         8  4 sigmast2pt  Tmixed  CgmNR
//   1  lambda2pt              Tmixed  Cg5         9  sigma2pt      Tunpol  Cg5
//   2  sigmast2pt             Tmixed  Cgm        10  sigma2pt      Tunpol  Cg5g4
//   3  sigma2pt               Tmixed  Cg5g4      11  sigma2pt      Tunpol  Cg5NR
//   4  lambda2pt              Tmixed  Cg5g4      12  lambdaNaive   Tunpol  Cg5
//   5  sigmast2pt             Tmixed  Cg4m       13  xi2pt         Tunpol  Cg5
//   6  sigma2pt               Tmixed  Cg5NR      14  lambdaNaive   Tunpol  Cg5
//   7  lambda2pt              Tmixed  Cg5NR      15  xi2pt         Tmixed  Cg5
void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases,
             Fenn::multi3d<Fenn::Complex>& barprop);

// Writes under xml_group 16 "elem" (baryon_num, then "momenta" with one
// "elem" per momentum: sink_mom_num, sink_mom, "barprop"). Entry j of
// "barprop" is slice (t0 + j) mod L, negated for bc_spec < 0 where it wraps
// around the lattice end. With bc_spec = +1 or -1 and time_rev, the
// time-reversed correlator (both propagators replaced by -G(7) q G(7)) is
// averaged in, reflected about the source, with the boundary sign where it
// wraps.
void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases, int t0,
             int bc_spec, bool time_rev, Fenn::XMLWriter& xml, const std::string& xml_group);

} // namespace Tamrik
