#pragma once
// The low-eigenpair drivers of a Hermitian operator M on its own subset:
//
//   EigSpecRitzCG  the n_eig lowest pairs one after another by Ritz
//                  minimisation (ritz.h), each orthogonal to the ones before;
//                  more than n_iter_max iterations for one pair end the job
//   EigSpecRitzKS  the Kalkreuter-Simma form: outer iterations of short Ritz
//                  minimisations of n_eig + n_dummy vectors, each followed by
//                  a Jacobi diagonalisation in their span (sn_jacob.h), until
//                  the first n_eig have converged; n_max_KS outer iterations
//                  without convergence end the job. lambda_H brings starting
//                  estimates and returns the first n_eig eigenvalues; later
//                  entries come back as they went in
//   fixMMev2Mev    from eigenpairs of M^2 to eigenpairs of M: diagonalises M
//                  in the span of the first n_eig vectors and marks valid
//                  the eigenvalues h whose square matches a distinct given
//                  squared eigenvalue (within rsd_a or rsd_r |lambda|);
//                  lambda returns the signed h, ordered by magnitude
//
// The drivers write their reports into xml_out (fixMMev2Mev writes none).
// Bad sizes or counts end the job through the fatal error exit. Collective.

#include "actions/ferm/linop/linearop.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/xml.h"

namespace Tamrik {

void EigSpecRitzCG(const LinearOperator<Fenn::LatticeFermion>& M,
                   Fenn::multi1d<Fenn::Real>& lambda_H, Fenn::multi1d<Fenn::LatticeFermion>& psi,
                   int n_eig, int n_renorm, int n_min, int n_iter_max, const Fenn::Real& rsd_r,
                   const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, bool proj_apsi_p,
                   int& n_cg_tot, Fenn::XMLWriter& xml_out);

void EigSpecRitzKS(const LinearOperator<Fenn::LatticeFermion>& M,
                   Fenn::multi1d<Fenn::Real>& lambda_H, Fenn::multi1d<Fenn::LatticeFermion>& psi,
                   int n_eig, int n_dummy, int n_renorm, int n_min, int n_cycle_max, int n_max_KS,
                   const Fenn::Real& gamma_factor, int n_iter_max, const Fenn::Real& rsd_r,
                   const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, bool proj_apsi_p,
                   int& n_cg_tot, int& n_KS, int& n_jacob_tot, Fenn::XMLWriter& xml_out);

void fixMMev2Mev(const LinearOperator<Fenn::LatticeFermion>& M, Fenn::multi1d<Fenn::Real>& lambda,
                 Fenn::multi1d<Fenn::LatticeFermion>& ev_psi, int n_eig, const Fenn::Real& rsd_r,
                 const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff,
                 Fenn::multi1d<bool>& valid_eig, int& n_valid, int& n_jacob);

} // namespace Tamrik
