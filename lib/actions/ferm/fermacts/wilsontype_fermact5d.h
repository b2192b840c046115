#pragma once
// The Wilson-type five-dimensional actions and their defaults:
//
//   WilsonTypeFermAct5D  quarkProp: the twelve-solve driver with the action's
//                        own qprop; lMdagM: M^dag M over a new linOp; the
//                        array solver factories: invLinOp and invMdagM over
//                        linOp, invLinOpPV and invMdagMPV over linOpPV,
//                        mInvMdagM over lMdagM, mInvMdagMPV over M^dag M of
//                        linOpPV; and, pure, the Hermitian form, the
//                        four-dimensional effective operator and DeltaLs
//   UnprecWilsonTypeFermAct5D, EvenOddPrecWilsonTypeFermAct5D (qpropT: the
//   even-odd five-dimensional solver), EvenOddPrecConstDetWilsonTypeFermAct5D
//
// Instantiated for LatticeFermion.

#include "actions/ferm/fermacts/fermact.h"
#include "actions/ferm/linop/eoprec_linop_array.h"

namespace Tamrik {

template <class T, class P, class Q>
class WilsonTypeFermAct5D : public DiffFermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  using Propagator = typename FermionAction<T, P, Q>::Propagator;
  using FermionAction<T, P, Q>::quarkProp;

  void quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, State state,
                 const GroupXML_t& invParam, QuarkSpinType quarkSpinType, int& ncg_had) const override;
  const DiffLinearOperatorArray<T, P, Q>* lMdagM(State state) const override;
  LinOpSystemSolverArray<T>* invLinOp(State state, const GroupXML_t& invParam) const override;
  MdagMSystemSolverArray<T>* invMdagM(State state, const GroupXML_t& invParam) const override;
  LinOpSystemSolverArray<T>* invLinOpPV(State state, const GroupXML_t& invParam) const override;
  MdagMSystemSolverArray<T>* invMdagMPV(State state, const GroupXML_t& invParam) const override;
  MdagMMultiSystemSolverArray<T>* mInvMdagM(State state, const GroupXML_t& invParam) const override;
  MdagMMultiSystemSolverArray<T>* mInvMdagMPV(State state, const GroupXML_t& invParam) const override;

  virtual const LinearOperatorArray<T>* hermitianLinOp(State state) const = 0;
  virtual const LinearOperator<T>* linOp4D(State state, const Fenn::Real& mass,
                                           const GroupXML_t& invParam) const = 0;
  // Measures the chiral symmetry breaking of the five-dimensional operator.
  virtual const LinearOperator<T>* DeltaLs(State state, const GroupXML_t& invParam) const = 0;
};

template <class T, class P, class Q>
class UnprecWilsonTypeFermAct5D : public WilsonTypeFermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const UnprecLinearOperatorArray<T, P, Q>* linOp(State state) const override = 0;
};

template <class T, class P, class Q>
class EvenOddPrecWilsonTypeFermAct5D : public WilsonTypeFermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const EvenOddPrecLinearOperatorArray<T, P, Q>* linOp(State state) const override = 0;
  // A PrecFermAct5DQprop over linOp(state) and invLinOp(state, invParam):
  // the solve on the odd sites, the even ones rebuilt.
  SystemSolverArray<T>* qpropT(State state, const GroupXML_t& invParam) const override;
};

template <class T, class P, class Q>
class EvenOddPrecConstDetWilsonTypeFermAct5D : public EvenOddPrecWilsonTypeFermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const EvenOddPrecConstDetLinearOperatorArray<T, P, Q>* linOp(State state) const override = 0;
};

extern template class WilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddPrecWilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
