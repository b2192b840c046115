#pragma once
// The drivers of eig_spec.h for five-dimensional operators: vectors are rows
// of a Fenn::multi2d (second index the slices), inner products and norms sum
// the slices, the Ritz and Jacobi steps are their array forms. Same reports,
// limits and messages; EigSpecRitzCG also prints progress lines. Collective.

#include "actions/ferm/linop/linearop_array.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/xml.h"

namespace Tamrik {

void EigSpecRitzCG(const LinearOperatorArray<Fenn::LatticeFermion>& M,
                   Fenn::multi1d<Fenn::Real>& lambda_H, Fenn::multi2d<Fenn::LatticeFermion>& psi,
                   int n_eig, int n_renorm, int n_min, int n_iter_max, const Fenn::Real& rsd_r,
                   const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, bool proj_apsi_p,
                   int& n_cg_tot, Fenn::XMLWriter& xml_out);

void EigSpecRitzKS(const LinearOperatorArray<Fenn::LatticeFermion>& M,
                   Fenn::multi1d<Fenn::Real>& lambda_H, Fenn::multi2d<Fenn::LatticeFermion>& psi,
                   int n_eig, int n_dummy, int n_renorm, int n_min, int n_cycle_max, int n_max_KS,
                   const Fenn::Real& gamma_factor, int n_iter_max, const Fenn::Real& rsd_r,
                   const Fenn::Real& rsd_a, const Fenn::Real& zero_cutoff, bool proj_apsi_p,
                   int& n_cg_tot, int& n_KS, int& n_jacob_tot, Fenn::XMLWriter& xml_out);

void fixMMev2Mev(const LinearOperatorArray<Fenn::LatticeFermion>& M,
                 Fenn::multi1d<Fenn::Real>& lambda, Fenn::multi2d<Fenn::LatticeFermion>& ev_psi,
                 int n_eig, const Fenn::Real& rsd_r, const Fenn::Real& rsd_a,
                 const Fenn::Real& zero_cutoff, Fenn::multi1d<bool>& valid_eig, int& n_valid,
                 int& n_jacob);

} // namespace Tamrik
