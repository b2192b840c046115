/*
 * Turns a four-dimensional source into a wall source, solves the five-dimensional system, measures
 * the residual with A and extracts the propagator from the wall field. psi is both the starting
 * guess and the result, so the caller must set it before the call.
 */
#include "actions/ferm/qprop/dwf_fermact_qprop_array_w.h"

#include <cmath>

#include "actions/ferm/invert/field_ops_array.h"
#include "actions/ferm/linop/dwffld_w.h"
#include "fenn/evaluate.h"
#include "fenn/spin_project.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::multi1d;

template <class T>
DWFQprop<T>::DWFQprop(Handle<SystemSolverArray<T>> solver_, Handle<const LinearOperatorArray<T>> A_,
                      Handle<const LinearOperatorArray<T>> PV_, const Fenn::Real& Mass_)
    : solver(solver_), A(A_), PV(PV_), Mass(Mass_) {
  if (KrylovOps::realOf(Mass) == 1.0) {
    Fenn::Fenn_error_exit("DWFQprop: Mass = 1 leaves no four-dimensional propagator (the factor 1/(1 - Mass))");
  }
}

template <class T> SystemSolverResults_t DWFQprop<T>::operator()(T& psi, const T& chi) const {
  const int N5 = PV->size();

  multi1d<T> chi5(N5);
  {
    multi1d<T> t(N5), X;
    KrylovOps::zero(t, Fenn::all);
    t[0] = chi;
    DwfFld(X, t, PLUS);
    (*PV)(chi5, X, PLUS);
  }

  multi1d<T> psi5(N5);
  KrylovOps::zero(psi5, Fenn::all);
  psi5[0] = psi;

  SystemSolverResults_t res = (*solver)(psi5, chi5);

  {
    multi1d<T> r(N5);
    (*A)(r, psi5, PLUS);
    KrylovOps::diff(r, r, chi5, Fenn::all);
    const double rn = std::sqrt(KrylovOps::sumNorm2(r, Fenn::all));
    const double cn = std::sqrt(KrylovOps::sumNorm2(chi5, Fenn::all));
    const double rel = cn > 0 ? rn / cn : rn;
    // This replaces the solver's own figure; a non-finite value withdraws convergence, while a
    // finite one leaves the solver's verdict as it was.
    res.resid = rel;
    if (!std::isfinite(rel)) {
      res.converged = false;
    }
  }

  // Mass = 0.5 gives a factor of 2; the constructor has ruled out a zero divisor.
  const Fenn::Real fact = 1.0 / (1.0 - KrylovOps::realOf(Mass));
  // Slice 0 of DwfFld(psi5, MINUS), the wall field.
  psi = fact * ((Fenn::chiralProjectMinus(psi5[0]) + Fenn::chiralProjectPlus(psi5[N5 - 1])) - chi);
  return res;
}

template class DWFQprop<Fenn::LatticeFermion>;

} // namespace Tamrik
