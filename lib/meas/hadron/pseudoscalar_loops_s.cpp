/*
 * Estimates pseudoscalar staggered quark loops per time slice from a noise source and its
 * solution. The constructors set XML tags on top of the staggered_loops base, which checks the
 * sizes and owns the tables. A working compute shifts the solution when the operator is non-local,
 * contracts it site by site, applies the sign fields and passes the result to store. Since store
 * overwrites row s but adds to the running sum, each sample index must be computed exactly once.
 */
#include "meas/hadron/pseudoscalar_loops_s.h"

#include "fenn/lattice.h"
#include "util/gauge/stag_phases_s.h"

namespace Tamrik {

using Fenn::LatticeComplex;
using Fenn::LatticeStaggeredFermion;
using Links = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Assigning the scalar fills all Nd directions. Callers keep the result in a named variable
// because shift_deltaProp takes its displacement by non-const reference.
Fenn::multi1d<int> stag_fourlink_delta() {
  Fenn::multi1d<int> delta(Fenn::Nd);
  delta = 1;
  return delta;
}

threelink_pseudoscalar_loop::threelink_pseudoscalar_loop(int t_length_, int Nsamp_, const Links& u_,
                                                         Stag_shift_option shift_kind_)
    : staggered_loops(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "loop_gamma3gamma5_cross_one";
  inner_tag = "loop";
}

void threelink_pseudoscalar_loop::compute(LatticeStaggeredFermion& q_source,
                                          LatticeStaggeredFermion& psi, int s) {
  Fenn::multi1d<int> delta(Fenn::Nd);
  delta = 1;
  // Direction 3 is time, so the displacement becomes (1,1,1,0) and the shifted solution stays on
  // the time slice of the source.
  delta[3] = 0;
  const LatticeStaggeredFermion chi = shift_deltaProp(delta, psi);
  LatticeComplex ip = Fenn::localInnerProduct(q_source, chi);
  store(stag_alpha_signed(ip, {0, 1, 2}), s);
}

fourlink_pseudoscalar_loop::fourlink_pseudoscalar_loop(int t_length_, int Nsamp_, const Links& u_,
                                                       Stag_shift_option shift_kind_)
    : staggered_loops(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "loop_gamma5_cross_one";
  inner_tag = "loop";
}

void fourlink_pseudoscalar_loop::compute(LatticeStaggeredFermion& q_source,
                                         LatticeStaggeredFermion& psi, int s) {
  Fenn::multi1d<int> delta = stag_fourlink_delta();
  // The displacement has a time component, so chi on slice t draws on psi from neighbouring
  // slices; the product is still booked on the slice of the source.
  const LatticeStaggeredFermion chi = shift_deltaProp(delta, psi);
  LatticeComplex ip = Fenn::localInnerProduct(q_source, chi);
  LatticeComplex F = stag_alpha_signed(ip, {0, 1, 2, 3});
  F = -F;
  store(F, s);
}

fourlink_pseudoscalar_alt_loop::fourlink_pseudoscalar_alt_loop(int t_length_, int Nsamp_,
                                                               const Links& u_,
                                                               Stag_shift_option shift_kind_)
    : staggered_loops(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "loop_gamma5_cross_one_alt";
  inner_tag = "loop";
}

// The base declares this form pure virtual, so the class needs it to be instantiable. A call
// through a staggered_loops reference lands here and leaves row s and the sum as they were; the
// estimate comes from the overload taking the mass.
void fourlink_pseudoscalar_alt_loop::compute(LatticeStaggeredFermion&, LatticeStaggeredFermion&,
                                             int) {}

void fourlink_pseudoscalar_alt_loop::compute(LatticeStaggeredFermion& psi, int s, Fenn::Real mass) {
  Fenn::multi1d<int> delta = stag_fourlink_delta();
  const LatticeStaggeredFermion chi = shift_deltaProp(delta, psi);
  LatticeComplex ip = Fenn::localInnerProduct(chi, psi);
  // The operator's minus sign is already in this factor, so no separate negation follows: a mass
  // of 0.05 gives -0.1.
  const Fenn::Real factor = -2.0 * mass;
  LatticeComplex F = stag_alpha_signed(ip, {0, 1, 2, 3});
  F = factor * F;
  store(F, s);
}

zerolink_pseudoscalar_loop::zerolink_pseudoscalar_loop(int t_length_, int Nsamp_, const Links& u_,
                                                       Stag_shift_option shift_kind_)
    : staggered_loops(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "loop_gamma5_cross_gamma5";
  inner_tag = "loop";
}

void zerolink_pseudoscalar_loop::compute(LatticeStaggeredFermion& q_source,
                                         LatticeStaggeredFermion& psi, int s) {
  LatticeComplex ip = Fenn::localInnerProduct(q_source, psi);
  // Two selections multiply by alpha_0 beta_1: a site where both are -1 is negated twice and keeps
  // ip. Nothing is shifted, so this compute does not depend on the shift kind.
  LatticeComplex F = Fenn::where(StagPhases::alpha(0) == 1, ip, -ip);
  F = Fenn::where(StagPhases::beta(1) == 1, F, -F);
  store(F, s);
}

} // namespace Tamrik
