#pragma once
// The five-dimensional propagator solvers: each solves the full
// five-dimensional Dirac equation M psi = chi (N5 slices, chi as given, no
// projection to four dimensions) with the action's solver and reports the
// true residual |M psi - chi| (absolute, over all sites and slices).
//
//   FermAct5DQprop<T>          for an operator on all sites
//   PrecFermAct5DQprop<T,P,Q>  for an even-odd operator: the odd-site source
//                              chi_o - M_oe M_ee^-1 chi_e, the inner solve on
//                              the odd sites, the even sites rebuilt as
//                              M_ee^-1 (chi_e - M_eo psi_o), the residual
//                              with the full matrix
//
// psi or chi without N5 slices end the job ("FA5DQprop: sizes wrong",
// "PrecFA5DQprop: sizes wrong"). The inner solver's count and converged
// flag are kept. Solving is collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/eoprec_linop_array.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"

namespace Tamrik {

template <class T> class FermAct5DQprop : public SystemSolverArray<T> {
public:
  FermAct5DQprop(const Handle<const LinearOperatorArray<T>>& A_,
                 const Handle<SystemSolverArray<T>>& invA_)
      : A(A_), invA(invA_) {}
  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const LinearOperatorArray<T>> A;
  Handle<SystemSolverArray<T>> invA;
};

template <class T, class P, class Q> class PrecFermAct5DQprop : public SystemSolverArray<T> {
public:
  PrecFermAct5DQprop(const Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>>& A_,
                     const Handle<SystemSolverArray<T>>& invA_)
      : A(A_), invA(invA_) {}
  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> A;
  Handle<SystemSolverArray<T>> invA;
};

extern template class FermAct5DQprop<Fenn::LatticeFermion>;
extern template class PrecFermAct5DQprop<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
