#pragma once
// DWFQprop: the four-dimensional propagator solver of a five-dimensional
// domain-wall-like action. For a four-dimensional source chi:
//
//   chi5 = PV X, X = DwfFld(chi in slice 0, PLUS): P- chi on slice 0 and
//          P+ chi on slice N5-1, the Pauli-Villars operator (mass 1) on it;
//   psi5 from the action's five-dimensional solver (qpropT) on A psi5 =
//          chi5, A the unpreconditioned operator at the quark mass, from
//          the guess psi in slice 0;
//   psi  = (q - chi) / (1 - Mass), q = P- psi5_0 + P+ psi5_{N5-1}: the wall
//          field with the contact term removed.
//
// n_count is the solver's; resid the true residual |chi5 - A psi5| /
// |chi5| recomputed here (absolute for a zero source); converged the
// solver's verdict (its own residual target included), false for a
// residual that is not a number. The caller ends the job on an unconverged
// solve (quarkProp4). N5 comes from PV; a Mass of 1 ends the job at
// construction. Solving is collective.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"

namespace Tamrik {

template <class T> class DWFQprop : public SystemSolver<T> {
public:
  DWFQprop(Handle<SystemSolverArray<T>> solver_, Handle<const LinearOperatorArray<T>> A_,
           Handle<const LinearOperatorArray<T>> PV_, const Fenn::Real& Mass_);
  SystemSolverResults_t operator()(T& psi, const T& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<SystemSolverArray<T>> solver;
  Handle<const LinearOperatorArray<T>> A;
  Handle<const LinearOperatorArray<T>> PV;
  Fenn::Real Mass;
};

extern template class DWFQprop<Fenn::LatticeFermion>;

} // namespace Tamrik
