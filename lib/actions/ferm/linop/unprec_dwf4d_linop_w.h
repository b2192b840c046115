#pragma once
// The four-dimensional effective operator of a domain-wall-like action,
// D4 = [P^-1 PV^-1 D P]_00: a four-dimensional psi is put on the walls
// (DwfFld PLUS of psi in slice 0), D (the five-dimensional operator at the
// quark mass) is applied, PV (the same at mass 1) is inverted by CG and the
// result is rotated back (DwfFld MINUS, slice 0). MINUS applies the adjoint
// D^dag PV^dag^-1 in the same frame.
//
//   UnprecDWF4DLinOp     D and PV on all sites; the PV solve by InvCG2 on
//                        the full five-dimensional field
//   UnprecPPDWF4DLinOp   D and PV even-odd preconditioned; the PV solve by
//                        InvCG2 on PV's odd-site Schur complement, the even
//                        sites rebuilt from its blocks
//
// The inner solve uses RsdCG and MaxCG of the held parameters (numRestarts
// is not used). A solve that misses its target (MaxCG reached, a breakdown,
// a residual that is not a number) ends the job on every node with "no
// convergence in the inverter" and its count and relative residual; the
// verdict comes from global sums, the same everywhere. Each application
// allocates its five-dimensional work fields and frees them on return.
// subset() is all sites; nFlops() 0. Applications are collective.

#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/eoprec_linop_array.h"
#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"

namespace Tamrik {

template <class T> class UnprecDWF4DLinOp : public LinearOperator<T> {
public:
  using LinearOperator<T>::operator();
  UnprecDWF4DLinOp(Handle<const LinearOperatorArray<T>> D_, Handle<const LinearOperatorArray<T>> PV_,
                   const SysSolverCGParams& p)
      : D(D_), PV(PV_), solverParams(p) {}
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const LinearOperatorArray<T>> D;
  Handle<const LinearOperatorArray<T>> PV;
  SysSolverCGParams solverParams;
};

template <class T, class P, class Q> class UnprecPPDWF4DLinOp : public LinearOperator<T> {
public:
  using LinearOperator<T>::operator();
  UnprecPPDWF4DLinOp(Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> D_,
                     Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> PV_, const SysSolverCGParams& p)
      : D(D_), PV(PV_), solverParams(p) {}
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> D;
  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> PV;
  SysSolverCGParams solverParams;
};

extern template class UnprecDWF4DLinOp<Fenn::LatticeFermion>;
extern template class UnprecPPDWF4DLinOp<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
