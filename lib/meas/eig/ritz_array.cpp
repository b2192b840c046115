/*
 * Provides the five-dimensional entry points of the minimiser in ritz_impl.h. The plain overload
 * forwards to the template, which packs the limits into a RitzArgs and passes the rows of psi on.
 * Results come back through lambda, n_count, final_grad and row N_eig-1 of psi.
 */
#include "meas/eig/ritz_array.h"

#include "meas/eig/ritz_impl.h"

namespace Tamrik {

template <class T>
void RitzArray_t(const LinearOperatorArray<T>& M, Fenn::Real& lambda, Fenn::multi2d<T>& psi,
                 int N_eig, const Fenn::Real& rsd_r, const Fenn::Real& rsd_a,
                 const Fenn::Real& zero_cutoff, int n_renorm, int n_min, int n_cycle_max,
                 int n_iter_max, bool proj_apsi_p, int& n_count, Fenn::Real& final_grad,
                 bool kalk_sim, const Fenn::Real& /*delta_cycle*/, const Fenn::Real& gamma_factor) {
  // The last argument turns on the progress lines. delta_cycle goes no further than this
  // signature, so its value cannot change when the iteration stops.
  EigDetail::ritz(M, lambda, psi, N_eig,
                  EigDetail::ritzArgs(rsd_r, rsd_a, zero_cutoff, n_renorm, n_min, n_cycle_max,
                                      n_iter_max, proj_apsi_p, kalk_sim, gamma_factor),
                  n_count, final_grad, true);
}

// The header's extern template declaration stops including files from instantiating this
// themselves; without this definition their calls would not link.
template void RitzArray_t(const LinearOperatorArray<Fenn::LatticeFermion>&, Fenn::Real&,
                          Fenn::multi2d<Fenn::LatticeFermion>&, int, const Fenn::Real&,
                          const Fenn::Real&, const Fenn::Real&, int, int, int, int, bool, int&,
                          Fenn::Real&, bool, const Fenn::Real&, const Fenn::Real&);

// Overload resolution picks this form by the operator and vector set types, LinearOperatorArray
// with multi2d.
void Ritz(const LinearOperatorArray<Fenn::LatticeFermion>& M, Fenn::Real& lambda,
          Fenn::multi2d<Fenn::LatticeFermion>& psi, int N_eig, const Fenn::Real& rsd_r,
          const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, int n_renorm, int n_min,
          int n_cycle_max, int n_iter_max, bool proj_apsi_p, int& n_count, Fenn::Real& final_grad,
          bool kalk_sim, const Fenn::Real& delta_cycle, const Fenn::Real& gamma_factor) {
  RitzArray_t(M, lambda, psi, N_eig, rsd_r, rsd_a, zero_cutoff, n_renorm, n_min, n_cycle_max,
              n_iter_max, proj_apsi_p, n_count, final_grad, kalk_sim, delta_cycle, gamma_factor);
}

} // namespace Tamrik
