#pragma once
// The propagator solvers of the fermion actions: each solves the full Dirac
// equation M psi = chi on all sites with the user's solver and reports the
// true residual |M psi - chi| (absolute, over all sites).
//
//   FermActQprop<T>          for an operator on all sites: the solver of
//                            M psi = chi, then the residual
//   PrecFermActQprop<T,P,Q>  for an even-odd operator: the odd-site source
//                            chi_o - M_oe M_ee^-1 chi_e (with the fermion
//                            condition's modifyF, as the operator's
//                            results have it), the solve of the
//                            Schur complement on the odd sites, the even
//                            sites psi_e = M_ee^-1 (chi_e - M_eo psi_o),
//                            then the residual with the full matrix
//
// Both keep the inner solver's iteration count and converged flag, and
// report not converged when the true residual is not a finite number. Solving
// is collective. FermActQprop is instantiated for LatticeFermion and
// LatticeStaggeredFermion, PrecFermActQprop for LatticeFermion.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/eoprec_linop.h"
#include "actions/ferm/linop/linearop.h"
#include "init/handle.h"

namespace Tamrik {

template <class T>
class FermActQprop : public SystemSolver<T> {
public:
  FermActQprop(const Handle<const LinearOperator<T>>& A_, const Handle<SystemSolver<T>>& invA_) : A(A_), invA(invA_) {}
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const LinearOperator<T>> A;
  Handle<SystemSolver<T>> invA;
};

template <class T, class P, class Q>
class PrecFermActQprop : public SystemSolver<T> {
public:
  PrecFermActQprop(const Handle<const EvenOddPrecLinearOperator<T, P, Q>>& A_, const Handle<SystemSolver<T>>& invA_)
      : A(A_), invA(invA_) {}
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const EvenOddPrecLinearOperator<T, P, Q>> A;
  Handle<SystemSolver<T>> invA;
};

extern template class FermActQprop<Fenn::LatticeFermion>;
extern template class FermActQprop<Fenn::LatticeStaggeredFermion>;
extern template class PrecFermActQprop<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
