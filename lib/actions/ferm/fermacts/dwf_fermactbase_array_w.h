#pragma once
// The bases of the five-dimensional domain-wall-like actions. A concrete
// action gives its state creator, quark mass, N5 and the factories of its
// five-dimensional operator at any mass (unprecLinOp, and precLinOp for the
// even-odd form); the base builds the rest from them:
//
//   linOp, linOpPV  the operator at the quark mass and at mass 1 (the
//                   Pauli-Villars operator): precLinOp in the even-odd base,
//                   unprecLinOp in the other
//   linOp4D         the four-dimensional effective operator at a mass:
//                   UnprecPPDWF4DLinOp (even-odd) or UnprecDWF4DLinOp over
//                   the operators at that mass and at 1, with the CG
//                   parameters read from the solver group
//   DeltaLs         the chirality defect lDeltaLs of linOp4D at mass 0
//   qprop           DWFQprop: qpropT, the unpreconditioned operators at the
//                   quark mass and at 1, the quark mass
//   hermitianLinOp  stops the job unless the action provides one
//
// qpropT, the five-dimensional solver, is the default of the Wilson-type
// five-dimensional interfaces (the even-odd one in the even-odd base).
// Everything handed out is new and belongs to the caller. Making objects is
// local (apart from XML reads); applying them is collective. Instantiated for
// LatticeFermion.

#include "actions/ferm/fermacts/wilsontype_fermact5d.h"
#include "actions/ferm/linop/eoprec_dwflike_linop_base_array_w.h"
#include "actions/ferm/linop/unprec_dwflike_linop_base_array_w.h"

namespace Tamrik {

template <class T, class P, class Q>
class UnprecDWFermActBaseArray : public UnprecWilsonTypeFermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;

  const UnprecDWLikeLinOpBaseArray<T, P, Q>* linOp(State state) const override {
    return unprecLinOp(state, this->getQuarkMass());
  }
  const UnprecDWLikeLinOpBaseArray<T, P, Q>* linOpPV(State state) const override {
    return unprecLinOp(state, Fenn::Real(1.0));
  }
  SystemSolver<T>* qprop(State state, const GroupXML_t& invParam) const override;
  const LinearOperatorArray<T>* hermitianLinOp(State state) const override;
  const LinearOperator<T>* linOp4D(State state, const Fenn::Real& m_q, const GroupXML_t& invParam) const override;
  const LinearOperator<T>* DeltaLs(State state, const GroupXML_t& invParam) const override;

  // A new unpreconditioned operator of the action at mass m_q.
  virtual const UnprecDWLikeLinOpBaseArray<T, P, Q>* unprecLinOp(State state, const Fenn::Real& m_q) const = 0;
};

template <class T, class P, class Q>
class EvenOddPrecDWFermActBaseArray : public EvenOddPrecConstDetWilsonTypeFermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;

  const EvenOddPrecDWLikeLinOpBaseArray<T, P, Q>* linOp(State state) const override {
    return precLinOp(state, this->getQuarkMass());
  }
  const EvenOddPrecDWLikeLinOpBaseArray<T, P, Q>* linOpPV(State state) const override {
    return precLinOp(state, Fenn::Real(1.0));
  }
  SystemSolver<T>* qprop(State state, const GroupXML_t& invParam) const override;
  const LinearOperatorArray<T>* hermitianLinOp(State state) const override;
  const LinearOperator<T>* linOp4D(State state, const Fenn::Real& m_q, const GroupXML_t& invParam) const override;
  const LinearOperator<T>* DeltaLs(State state, const GroupXML_t& invParam) const override;

  virtual const UnprecDWLikeLinOpBaseArray<T, P, Q>* unprecLinOp(State state, const Fenn::Real& m_q) const = 0;
  // A new even-odd preconditioned operator of the action at mass m_q.
  virtual const EvenOddPrecDWLikeLinOpBaseArray<T, P, Q>* precLinOp(State state, const Fenn::Real& m_q) const = 0;
};

extern template class UnprecDWFermActBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddPrecDWFermActBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
