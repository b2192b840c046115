/*
 * Builds two stochastic connected correlators per sample by crossing two noise sources with each
 * other's solutions. A derived compute forms one site field per correlator and passes it to store,
 * which writes the sample's row and adds it to that correlator's running sum. After the last
 * sample, dump turns both sums into means and writes them with their errors. The order matters
 * because the sums are converted in place.
 */
#include "meas/hadron/pseudoscalar_stoch_conn_s.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "meas/hadron/pseudoscalar_loops_s.h"
#include "meas/hadron/stoch_var.h"

namespace Tamrik {

using Fenn::Complex;
using Fenn::LatticeComplex;
using Fenn::LatticeStaggeredFermion;
using Links = Fenn::multi1d<Fenn::LatticeColorMatrix>;

stoch_conn_corr::stoch_conn_corr(int t_length_, int Nsamp_, const Links& u_,
                                 Stag_shift_option shift_kind_)
    : t_length(t_length_), Nsamp(Nsamp_), shift_kind(shift_kind_) {
  // The check runs before anything is sized or copied: it ends the job unless u_ has Nd
  // directions, which the copy loop below relies on, and t_length matches the lattice.
  stag_loop_check("stoch_conn_corr", t_length, Nsamp, u_);
  stag_zero_rows(corr_fn1, corr1, Nsamp, t_length);
  stag_zero_rows(corr_fn2, corr2, Nsamp, t_length);
  u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    u[mu] = u_[mu];
  }
}

void stoch_conn_corr::store(Fenn::multi2d<Complex>& table, Fenn::multi1d<Complex>& sum,
                            const LatticeComplex& F, int s) {
  // Rejecting a bad index here keeps it from reaching the table write below.
  if (s < 0 || s >= Nsamp) {
    FennIO::cerr << "stoch_conn_corr: sample " << s << " is outside 0.." << Nsamp - 1 << "\n";
    Fenn::Fenn_abort(1);
  }
  const Fenn::multi1d<Complex> sums = stag_slice_sums(F);
  // The constructor has matched t_length to the lattice extent in direction 3, so sums has one
  // entry for each t.
  for (int t = 0; t < t_length; ++t) {
    table(s, t) = sums[t];
    // The row is replaced but the sum grows, so storing the same s twice would count that sample
    // twice in the mean.
    sum[t] = sum[t] + sums[t];
  }
}

LatticeStaggeredFermion stoch_conn_corr::shift_deltaProp(Fenn::multi1d<int>& delta,
                                                         const LatticeStaggeredFermion& src) {
  // outer_tag only names the correlator in the refusal message; the derived constructor sets it,
  // so it is filled by the time compute runs.
  return stag_loop_shift(outer_tag.c_str(), shift_kind, delta, src, u);
}

void stoch_conn_corr::dump(Fenn::XMLWriter& xml) {
  Fenn::multi1d<Fenn::Real> e1_re(t_length), e1_im(t_length), e2_re(t_length), e2_im(t_length);
  // stoch_var replaces the running sum by the mean: samples 1 and 3 on a slice leave 4 in corr1,
  // which becomes 2. Calling dump again would treat that mean as a sum.
  stoch_var(corr1, corr_fn1, e1_re, e1_im, t_length, Nsamp);
  stoch_var(corr2, corr_fn2, e2_re, e2_im, t_length, Nsamp);
  Fenn::push(xml, outer_tag);
  const std::string shift = stag_shift_name(shift_kind);
  if (!shift.empty()) {
    Fenn::write(xml, "SHIFT", shift);
  }
  // The suffix keeps the two correlators apart under the shared outer tag: "1" gives the elements
  // Mean1 and MeanError1, each holding inner_tag1.
  auto one = [&xml](const std::string& n, const std::string& tag,
                    const Fenn::multi1d<Complex>& mean, const Fenn::multi1d<Fenn::Real>& err) {
    Fenn::push(xml, "Mean" + n);
    Fenn::write(xml, tag, mean);
    Fenn::pop(xml);
    Fenn::push(xml, "MeanError" + n);
    Fenn::write(xml, tag, err);
    Fenn::pop(xml);
  };
  one("1", inner_tag1, corr1, e1_re);
  one("2", inner_tag2, corr2, e2_re);
  Fenn::pop(xml);
}

fourlink_pseudoscalar_stoch_conn::fourlink_pseudoscalar_stoch_conn(int t_length_, int Nsamp_,
                                                                   const Links& u_,
                                                                   Stag_shift_option shift_kind_)
    : stoch_conn_corr(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "stoch_conn_g5_cross_1";
  inner_tag1 = "stoch_conn_corr1";
  inner_tag2 = "stoch_conn_corr2";
}

void fourlink_pseudoscalar_stoch_conn::compute(LatticeStaggeredFermion& q_source1,
                                               LatticeStaggeredFermion& q_source2,
                                               LatticeStaggeredFermion& psi1,
                                               LatticeStaggeredFermion& psi2, int s) {
  Fenn::multi1d<int> delta = stag_fourlink_delta();
  const LatticeStaggeredFermion chi1 = shift_deltaProp(delta, psi1);
  // The same delta serves both shifts by non-const reference, so both are by (1,1,1,1) only while
  // the shift leaves it unchanged.
  const LatticeStaggeredFermion chi2 = shift_deltaProp(delta, psi2);
  // Source 1 meets the solution of source 2, and below source 2 meets that of source 1. Swapping
  // chi1 and chi2 would pair each noise with its own solution, which is the combination the loop
  // estimators use.
  LatticeComplex ip1 = Fenn::localInnerProduct(q_source1, chi2);
  LatticeComplex F1 = stag_alpha_signed(ip1, {0, 1, 2, 3});
  F1 = -F1;
  store(corr_fn1, corr1, F1, s);
  LatticeComplex ip2 = Fenn::localInnerProduct(q_source2, chi1);
  LatticeComplex F2 = stag_alpha_signed(ip2, {0, 1, 2, 3});
  F2 = -F2;
  store(corr_fn2, corr2, F2, s);
}

} // namespace Tamrik
