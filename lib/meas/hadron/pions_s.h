#pragma once
// The staggered meson correlators over the corner propagators of the
// hypercube at the origin (staggered_hadron_corr, hadron_corr_s.h).
//
// quark_props holds the 8 corner propagators of the corners with no time
// displacement, in corner-index order (bit mu = displacement in mu). A
// channel with displacement delta is the time-slice sum of
//   phase(x) tr[S(x)^dag q_k(x)],  S = shift of q_0 by delta, k = index of delta,
// phase a product of the staggered sign fields (stag_phases_s.h); a local
// channel uses tr[q_0^dag q_0].
//
//   staggered_pions         16 taste channels of the pion, gamma5 x xi_T;
//   staggered_scalars       16 channels of spin 1 or gamma_t with every taste
//                           displacement (tags "re_sc0".."re_sc15");
//   vector_meson            3 one-link vectors gamma_i x 1, i = x, y, z;
//   staggered_local_pion    tr[q1^dag q2] of two given propagators;
//   staggered_pion_singlet  gamma5 x 1 with the (1,1,1,1) displacement,
//                           always symmetric and gauge covariant.
//
// compute is collective. Every compute needs j_decay = 3 and the eight-prop
// computes 8 propagators; anything else is reported on FennIO::cerr by the
// primary node and ends the job with status 1 (every node sees the same
// arguments).

#include "meas/hadron/hadron_corr_s.h"

namespace Tamrik {

class staggered_pions : public staggered_hadron_corr {
public:
  staggered_pions(int time_extent, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  Stag_shift_option shift_kind);
  void compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props, int j_decay) override;
};

class staggered_scalars : public staggered_hadron_corr {
public:
  staggered_scalars(int time_extent, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    Stag_shift_option shift_kind);
  void compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props, int j_decay) override;
};

class vector_meson : public staggered_hadron_corr {
public:
  vector_meson(int time_extent, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               Stag_shift_option shift_kind);
  void compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props, int j_decay) override;
};

class staggered_local_pion : public staggered_hadron_corr {
public:
  staggered_local_pion(int time_extent, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                       Stag_shift_option shift_kind);
  // Not a corner-propagator correlator: ends the job.
  void compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props, int j_decay) override;
  void compute(Fenn::LatticeStaggeredPropagator& q1, Fenn::LatticeStaggeredPropagator& q2,
               int j_decay);
};

class staggered_pion_singlet : public staggered_hadron_corr {
public:
  staggered_pion_singlet(int time_extent, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);
  // Not a corner-propagator correlator: does nothing.
  void compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props, int j_decay) override;
  void compute(Fenn::LatticeStaggeredPropagator qa, Fenn::LatticeStaggeredPropagator qb,
               int j_decay);
};

} // namespace Tamrik
