/*
 * Gives the shared eigenpair drivers their five-dimensional entry points. Each function turns its
 * Real tolerances into doubles and passes everything else through by reference, so results land
 * directly in the caller's arrays and counters.
 */
#include "meas/eig/eig_spec_array.h"

#include "meas/eig/eig_spec_impl.h"

namespace Tamrik {

using EigVec::toDouble;
using Fenn::LatticeFermion;
using Fenn::multi1d;
using Fenn::Real;

namespace {
// Switches on the progress lines of the two Ritz drivers.
constexpr bool talk = true;
}

// Values the caller puts in lambda_H have no effect here: the shared driver sets each entry to 1
// before minimising.
void EigSpecRitzCG(const LinearOperatorArray<LatticeFermion>& M, multi1d<Real>& lambda_H,
                   Fenn::multi2d<LatticeFermion>& psi, int n_eig, int n_renorm, int n_min,
                   int n_iter_max, const Real& rsd_r, const Real& rsd_a, const Real& zero_cutoff,
                   bool proj_apsi_p, int& n_cg_tot, Fenn::XMLWriter& xml_out) {
  EigDetail::eigSpecRitzCG(M, lambda_H, psi, n_eig, n_renorm, n_min, n_iter_max, toDouble(rsd_r),
                           toDouble(rsd_a), toDouble(zero_cutoff), proj_apsi_p, n_cg_tot, xml_out,
                           talk);
}

// Here lambda_H does matter when n_eig is above 1: its first n_eig + n_dummy entries start the
// minimisations, so it and psi need that many.
void EigSpecRitzKS(const LinearOperatorArray<LatticeFermion>& M, multi1d<Real>& lambda_H,
                   Fenn::multi2d<LatticeFermion>& psi, int n_eig, int n_dummy, int n_renorm,
                   int n_min, int n_cycle_max, int n_max_KS, const Real& gamma_factor,
                   int n_iter_max, const Real& rsd_r, const Real& rsd_a, const Real& zero_cutoff,
                   bool proj_apsi_p, int& n_cg_tot, int& n_KS, int& n_jacob_tot,
                   Fenn::XMLWriter& xml_out) {
  EigDetail::eigSpecRitzKS(M, lambda_H, psi, n_eig, n_dummy, n_renorm, n_min, n_cycle_max, n_max_KS,
                           toDouble(gamma_factor), n_iter_max, toDouble(rsd_r), toDouble(rsd_a),
                           toDouble(zero_cutoff), proj_apsi_p, n_cg_tot, n_KS, n_jacob_tot, xml_out,
                           talk);
}

// lambda changes meaning across the call: eigenvalues of M squared go in, signed eigenvalues of M
// come out.
void fixMMev2Mev(const LinearOperatorArray<LatticeFermion>& M, multi1d<Real>& lambda,
                 Fenn::multi2d<LatticeFermion>& ev_psi, int n_eig, const Real& rsd_r,
                 const Real& rsd_a, const Real& zero_cutoff, multi1d<bool>& valid_eig, int& n_valid,
                 int& n_jacob) {
  EigDetail::fixMMev2Mev(M, lambda, ev_psi, n_eig, toDouble(rsd_r), toDouble(rsd_a),
                         toDouble(zero_cutoff), valid_eig, n_valid, n_jacob);
}

} // namespace Tamrik
