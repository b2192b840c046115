#pragma once
// The Wilson-type four-dimensional actions and their defaults:
//
//   WilsonTypeFermAct             quarkProp: the twelve-solve driver with the
//                                 action's own qprop; lMdagM: M^dag M over a
//                                 new linOp; invLinOp, invMdagM (both given
//                                 M) and mInvMdagM (given M^dag M): the
//                                 solver factories keyed by the solver
//                                 group's id; hermitianLinOp: a Hermitian
//                                 form of M
//   UnprecWilsonTypeFermAct       M acts on all sites
//   EvenOddPrecWilsonTypeFermAct  qprop solves the Schur complement on the
//                                 odd sites and rebuilds the even ones
//   EvenOddPrecConstDetWilsonTypeFermAct, EvenOddPrecLogDetWilsonTypeFermAct
//
// An unknown solver key lists the registered ones and throws the factory's
// std::string. Instantiated for LatticeFermion.

#include "actions/ferm/fermacts/fermact.h"
#include "actions/ferm/linop/eoprec_linop.h"

namespace Tamrik {

template <class T, class P, class Q>
class WilsonTypeFermAct : public DiffFermAct4D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  using Propagator = typename FermionAction<T, P, Q>::Propagator;
  using FermionAction<T, P, Q>::quarkProp;

  void quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, State state,
                 const GroupXML_t& invParam, QuarkSpinType quarkSpinType, int& ncg_had) const override;
  const DiffLinearOperator<T, P, Q>* lMdagM(State state) const override;
  LinOpSystemSolver<T>* invLinOp(State state, const GroupXML_t& invParam) const override;
  MdagMSystemSolver<T>* invMdagM(State state, const GroupXML_t& invParam) const override;
  MdagMMultiSystemSolver<T>* mInvMdagM(State state, const GroupXML_t& invParam) const override;
  virtual const LinearOperator<T>* hermitianLinOp(State state) const = 0;
};

template <class T, class P, class Q>
class UnprecWilsonTypeFermAct : public WilsonTypeFermAct<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const UnprecLinearOperator<T, P, Q>* linOp(State state) const override = 0;
};

template <class T, class P, class Q>
class EvenOddPrecWilsonTypeFermAct : public WilsonTypeFermAct<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  // A PrecFermActQprop over linOp(state) and invLinOp(state, invParam).
  SystemSolver<T>* qprop(State state, const GroupXML_t& invParam) const override;
  const EvenOddPrecLinearOperator<T, P, Q>* linOp(State state) const override = 0;
};

template <class T, class P, class Q>
class EvenOddPrecConstDetWilsonTypeFermAct : public EvenOddPrecWilsonTypeFermAct<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const EvenOddPrecConstDetLinearOperator<T, P, Q>* linOp(State state) const override = 0;
};

template <class T, class P, class Q>
class EvenOddPrecLogDetWilsonTypeFermAct : public EvenOddPrecWilsonTypeFermAct<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const EvenOddPrecLogDetLinearOperator<T, P, Q>* linOp(State state) const override = 0;
};

extern template class WilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddPrecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
