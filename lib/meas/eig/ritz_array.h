#pragma once
// The Ritz minimiser of ritz.h on five-dimensional vectors: M is an operator
// on arrays of slices, psi a Fenn::multi2d whose row n is vector n (its row
// length the slice count); inner products and norms sum the slices. The
// same arguments, rules and limits, with progress lines on the console.
// Collective.

#include "actions/ferm/linop/linearop_array.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

template <class T>
void RitzArray_t(const LinearOperatorArray<T>& M, Fenn::Real& lambda, Fenn::multi2d<T>& psi,
                 int N_eig, const Fenn::Real& rsd_r, const Fenn::Real& rsd_a,
                 const Fenn::Real& zero_cutoff, int n_renorm, int n_min, int n_cycle_max,
                 int n_iter_max, bool proj_apsi_p, int& n_count, Fenn::Real& final_grad,
                 bool kalk_sim, const Fenn::Real& delta_cycle, const Fenn::Real& gamma_factor);

void Ritz(const LinearOperatorArray<Fenn::LatticeFermion>& M, Fenn::Real& lambda,
          Fenn::multi2d<Fenn::LatticeFermion>& psi, int N_eig, const Fenn::Real& rsd_r,
          const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, int n_renorm, int n_min,
          int n_cycle_max, int n_iter_max, bool proj_apsi_p, int& n_count, Fenn::Real& final_grad,
          bool kalk_sim, const Fenn::Real& delta_cycle, const Fenn::Real& gamma_factor);

extern template void RitzArray_t(const LinearOperatorArray<Fenn::LatticeFermion>&, Fenn::Real&,
                                 Fenn::multi2d<Fenn::LatticeFermion>&, int, const Fenn::Real&,
                                 const Fenn::Real&, const Fenn::Real&, int, int, int, int, bool,
                                 int&, Fenn::Real&, bool, const Fenn::Real&, const Fenn::Real&);

} // namespace Tamrik
