#pragma once
// One eigenpair of a Hermitian operator M by conjugate-gradient minimisation
// of the Ritz functional <x, M x>/<x, x> on the unit sphere: the lowest
// eigenvalue orthogonal to psi[0 .. N_eig-2] (taken orthonormal, only read)
// and its vector, written to psi[N_eig-1], which holds the start vector on
// entry. Every field operation acts on M.subset() only.
//
// The plain mode stops once i >= n_min and the gradient |g| is below rsd_a
// or rsd_r |mu|, or |mu| < zero_cutoff, or i >= n_cycle_max; with kalk_sim
// it also stops once |g|^2 has fallen by gamma_factor since the start. The
// test before the first iteration is made only for n_min <= 0; it leaves
// psi[N_eig-1] as given and final_grad the start gradient. More than
// n_iter_max iterations end the job with status 1 (the vector reached so
// far is stored first). proj_apsi_p also projects M x and M p against the
// earlier vectors; the iterate is renormalised every n_renorm iterations.
// The sixteenth argument is not read.
//
// Collective: every inner product is a global sum, so every node takes the
// same branches.

#include "actions/ferm/linop/linearop.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"

namespace Tamrik {

template <class T>
void Ritz_t(const LinearOperator<T>& M, Fenn::Real& lambda, Fenn::multi1d<T>& psi, int N_eig,
            const Fenn::Real& rsd_r, const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff,
            int n_renorm, int n_min, int n_cycle_max, int n_iter_max, bool proj_apsi_p,
            int& n_count, Fenn::Real& final_grad, bool kalk_sim, const Fenn::Real& delta_cycle,
            const Fenn::Real& gamma_factor);

void Ritz(const LinearOperator<Fenn::LatticeFermion>& M, Fenn::Real& lambda,
          Fenn::multi1d<Fenn::LatticeFermion>& psi, int N_eig, const Fenn::Real& rsd_r,
          const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, int n_renorm, int n_min,
          int n_cycle_max, int n_iter_max, bool proj_apsi_p, int& n_count, Fenn::Real& final_grad,
          bool kalk_sim, const Fenn::Real& delta_cycle, const Fenn::Real& gamma_factor);

extern template void Ritz_t(const LinearOperator<Fenn::LatticeFermion>&, Fenn::Real&,
                            Fenn::multi1d<Fenn::LatticeFermion>&, int, const Fenn::Real&,
                            const Fenn::Real&, const Fenn::Real&, int, int, int, int, bool, int&,
                            Fenn::Real&, bool, const Fenn::Real&, const Fenn::Real&);

} // namespace Tamrik
