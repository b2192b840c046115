#pragma once
// The pseudoscalar staggered loop estimators (see scalar_loops_s.h for the
// shared base; alpha_mu are the staggered sign fields, S_d psi the symmetric
// covariant hypercube shift by d):
//
//   threelink_pseudoscalar_loop     gamma3 gamma5 x 1:
//                                   alpha_0 alpha_1 alpha_2 <eta, S_(1,1,1,0) psi>
//   fourlink_pseudoscalar_loop      gamma5 x 1:
//                                   -alpha_0 alpha_1 alpha_2 alpha_3 <eta, S_(1,1,1,1) psi>
//   fourlink_pseudoscalar_alt_loop  gamma5 x 1 from the solution and the mass:
//                                   -2m alpha_0 alpha_1 alpha_2 alpha_3 <S_(1,1,1,1) psi, psi>
//                                   (its source form computes nothing)
//   zerolink_pseudoscalar_loop      gamma5 x gamma5: alpha_0 beta_1 <eta, psi>
//
// compute is collective.

#include "meas/hadron/scalar_loops_s.h"

namespace Tamrik {

class threelink_pseudoscalar_loop : public staggered_loops {
public:
  threelink_pseudoscalar_loop(int t_length, int Nsamp,
                              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                              Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
               int s) override;
};

class fourlink_pseudoscalar_loop : public staggered_loops {
public:
  fourlink_pseudoscalar_loop(int t_length, int Nsamp,
                             const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                             Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
               int s) override;
};

class fourlink_pseudoscalar_alt_loop : public staggered_loops {
public:
  fourlink_pseudoscalar_alt_loop(int t_length, int Nsamp,
                                 const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                 Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
               int s) override;
  void compute(Fenn::LatticeStaggeredFermion& psi, int s, Fenn::Real mass);
};

class zerolink_pseudoscalar_loop : public staggered_loops {
public:
  zerolink_pseudoscalar_loop(int t_length, int Nsamp,
                             const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                             Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
               int s) override;
};

// The displacement (1,1,1,1) of the four-link estimators.
Fenn::multi1d<int> stag_fourlink_delta();

} // namespace Tamrik
