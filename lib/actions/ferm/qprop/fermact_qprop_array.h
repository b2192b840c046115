#pragma once
// The five-dimensional propagator solvers: each solves the full
// five-dimensional Dirac equation M psi = chi (N5 slices, chi as given, no
// projection to four dimensions) with the action's solver and reports the
// true residual recomputed from psi, relative to the source:
// |chi - M psi| / |chi| over all sites and slices (the absolute norm for a
// zero source).
//
//   FermAct5DQprop<T>          for an operator on all sites
//   PrecFermAct5DQprop<T,P,Q>  for an even-odd operator: the odd-site source
//                              chi_o - M_oe M_ee^-1 chi_e, the inner solve on
//                              the odd sites, the even sites rebuilt as
//                              M_ee^-1 (chi_e - M_eo psi_o), the residual
//                              with the full matrix
//
// With a target (RsdCG of the solver group, residualTarget) a solve
// counts as converged only when the inner solver says so and the relative
// true residual is at most the target: an inner solver that stops on
// another measure (CG on the normal equations) is run again on the
// remaining residual, up to maxCorrections times, its counts added. Without
// one (target 0) the inner verdict stands. A residual that is not a number
// is never converged. The verdict comes from global sums, the same on every
// node; the callers end the job on a solve that is not converged.
//
// psi or chi without N5 slices end the job ("FA5DQprop: sizes wrong",
// "PrecFA5DQprop: sizes wrong"). Solving is collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/eoprec_linop_array.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

// RsdCG of the solver group when it has one (a CG-type group), else 0.
Fenn::Real residualTarget(const GroupXML_t& invParam);

template <class T> class FermAct5DQprop : public SystemSolverArray<T> {
public:
  static constexpr int maxCorrections = 4;

  FermAct5DQprop(const Handle<const LinearOperatorArray<T>>& A_,
                 const Handle<SystemSolverArray<T>>& invA_, const Fenn::Real& target_ = 0.0)
      : A(A_), invA(invA_), target(target_) {}
  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const LinearOperatorArray<T>> A;
  Handle<SystemSolverArray<T>> invA;
  Fenn::Real target;
};

template <class T, class P, class Q> class PrecFermAct5DQprop : public SystemSolverArray<T> {
public:
  PrecFermAct5DQprop(const Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>>& A_,
                     const Handle<SystemSolverArray<T>>& invA_, const Fenn::Real& target_ = 0.0)
      : A(A_), invA(invA_), target(target_) {}
  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  // One even-odd solve of M psi = chi, psi the guess on the odd sites.
  SystemSolverResults_t solveOnce(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const;

  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> A;
  Handle<SystemSolverArray<T>> invA;
  Fenn::Real target;
};

extern template class FermAct5DQprop<Fenn::LatticeFermion>;
extern template class PrecFermAct5DQprop<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
