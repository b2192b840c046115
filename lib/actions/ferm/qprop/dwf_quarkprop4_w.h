#pragma once
// dwf_quarkProp4: the four-dimensional propagator of a five-dimensional
// domain-wall action with the observables only the five-dimensional
// solution gives. For each of the twelve source columns eta (normalised to
// unit norm for the solve and rescaled after), the five-dimensional solve
// of M psi = chi, chi_0 = P+ eta, chi_{N5-1} = P- eta, with the action's
// qpropT solver from a zero guess; then
//
//   Q_s   column of the five-dimensional propagator, every slice
//   S     P- psi_0 + P+ psi_{N5-1}              (the result)
//   S_mp  P+ psi_{N5/2-1} + P- psi_{N5/2}       (the midpoint)
//
// and, in the group "DWF_QuarkProp4" of xml_out: twelve "Qprop" records
// (colour, spin, n_count, resid), "bulk_norm2" (N5/2 values |P- Q_i +
// P+ Q_{N5-1-i}|^2; the first is |S|^2), "time_direction", and the
// time-slice correlators "DWF_ConservedAxial", "DWF_LocalAxial",
// "DWF_MidPoint_Pseudo" and "DWF_Psuedo_Pseudo", each starting at t_src.
// check_dwf_ward_identity then prints the axial Ward identity's violation.
//
// A solve that is not converged (the solver's verdict, its relative true
// residual held to RsdCG) ends the job on every node naming the column, the
// iterations and the residual. t_src outside the lattice's j_decay extent, a
// j_decay outside 0..3 or a solver with fewer than 2 slices end it too.
//
// Memory: Q (N5 propagators) is held for the whole call; the conserved
// current needs the shifted propagators of a slice and of its mirror only,
// so at most two more are alive at once. Collective.

#include "actions/ferm/fermstates/fermstate.h"
#include "actions/ferm/invert/syssolver.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

void dwf_quarkProp4(Fenn::LatticePropagator& q_sol, Fenn::XMLWriter& xml_out, const Fenn::LatticePropagator& q_src,
                    int t_src, int j_decay, Handle<SystemSolverArray<Fenn::LatticeFermion>> solver,
                    Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state, const Fenn::Real& m_q,
                    int& ncg_had);

// A = sum_s eps_s a_s (eps_s = -1 for s < N5/2, +1 otherwise), a_s the
// point-split axial density of slice s and its mirror N5-1-s in direction
// mu, on all sites.
void dwf_conserved_axial_ps_corr(Fenn::LatticeComplex& A, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                 const Fenn::multi1d<Fenn::LatticePropagator>& Q, int mu);

// Prints the violation R = div A - 2 m_q |S|^2 - 2 |S_mp|^2 + 2 tr(src^dag S)
// per time slice and in all, and the norms of its terms. Changes nothing.
void check_dwf_ward_identity(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                             const Fenn::multi1d<Fenn::LatticePropagator>& Q, const Fenn::LatticePropagator& q_src,
                             const Fenn::LatticePropagator& q_sol, const Fenn::LatticePropagator& q_mp,
                             const Fenn::Real& m_q, int j_decay);

} // namespace Tamrik
