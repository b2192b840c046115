#pragma once
// Stochastic connected correlators of staggered quarks from two independent
// noise sources eta1, eta2 and their solutions psi1, psi2: per sample s and
// time slice t (direction 3)
//
//   corr_fn1[s][t] = sum_{x_3 = t} -alpha_0 alpha_1 alpha_2 alpha_3 <eta1, S psi2>
//   corr_fn2[s][t] = the same with eta2 and S psi1
//
// S the symmetric covariant shift by (1,1,1,1) (gamma5 x 1), no
// normalisation. The base holds the tables, running sums, tags, links and
// shift kind (public: the driver writes each sample's rows from them); dump
// writes means and real-part errors once, after the last sample. Only the
// SYM_GAUGE_INVAR shift is carried out (see scalar_loops_s.h). compute is
// collective, dump local.

#include <string>

#include "meas/hadron/scalar_loops_s.h"

namespace Tamrik {

class stoch_conn_corr {
public:
  stoch_conn_corr(int t_length, int Nsamp, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  Stag_shift_option shift_kind);
  virtual void compute(Fenn::LatticeStaggeredFermion& q_source1,
                       Fenn::LatticeStaggeredFermion& q_source2,
                       Fenn::LatticeStaggeredFermion& psi1, Fenn::LatticeStaggeredFermion& psi2,
                       int s) = 0;
  virtual ~stoch_conn_corr() = default;

  void dump(Fenn::XMLWriter& xml);
  Fenn::LatticeStaggeredFermion shift_deltaProp(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredFermion& src);

  Fenn::multi2d<Fenn::Complex> corr_fn1;
  Fenn::multi2d<Fenn::Complex> corr_fn2;
  Fenn::multi1d<Fenn::Complex> corr1;
  Fenn::multi1d<Fenn::Complex> corr2;
  std::string outer_tag;
  std::string inner_tag1;
  std::string inner_tag2;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  int t_length;
  int Nsamp;
  Stag_shift_option shift_kind;

protected:
  // Row s of the table becomes the slice sums of F, added to the sum.
  void store(Fenn::multi2d<Fenn::Complex>& table, Fenn::multi1d<Fenn::Complex>& sum,
             const Fenn::LatticeComplex& F, int s);
};

class fourlink_pseudoscalar_stoch_conn : public stoch_conn_corr {
public:
  fourlink_pseudoscalar_stoch_conn(int t_length, int Nsamp,
                                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                   Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source1, Fenn::LatticeStaggeredFermion& q_source2,
               Fenn::LatticeStaggeredFermion& psi1, Fenn::LatticeStaggeredFermion& psi2,
               int s) override;
};

} // namespace Tamrik
