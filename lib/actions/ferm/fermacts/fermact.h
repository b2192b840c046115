#pragma once
// The fermion-action interfaces: an action is made by name from XML and
// hands out everything that depends on the discretisation: a field state
// made from the gauge field, the Dirac operator on that state, solvers for
// it and whole propagators.
//
//   FermionAction<T,P,Q>  the state creator and its boundary condition, the
//                         propagator solver qprop and quarkProp
//   FermAct4D             the four-dimensional operator M, M^dag M and the
//                         solvers of M, M^dag M and the shifted M^dag M; qprop
//                         by default solves M on all sites with invLinOp and
//                         reports the true residual
//   DiffFermAct4D         operators that can be differentiated
//   FermAct5D             the same on five-dimensional fields, with the quark
//                         mass, the extent N5 and the Pauli-Villars operator;
//                         qpropT by default solves M on all N5 slices with
//                         invLinOp and the true-residual rule
//   DiffFermAct5D
//
// Actions are immutable; every operation is const. Everything an operation
// returns by pointer is new and belongs to the caller. Making states and
// operators is local; applying them, solving and quarkProp are collective.
// Instantiated for LatticeFermion (and the four-dimensional roots for
// LatticeStaggeredFermion too).

#include <string>

#include "actions/ferm/fermstates/fermstate.h"
#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "actions/ferm/qprop/quark_spin_type.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

// The propagator of a fermion type.
template <class T>
struct PropagatorOf;
template <>
struct PropagatorOf<Fenn::LatticeFermion> {
  using Type_t = Fenn::LatticePropagator;
};
template <>
struct PropagatorOf<Fenn::LatticeStaggeredFermion> {
  using Type_t = Fenn::LatticeStaggeredPropagator;
};

template <class T, class P, class Q>
class FermionAction {
public:
  using Propagator = typename PropagatorOf<T>::Type_t;
  using State = Handle<FermState<T, P, Q>>;

  virtual ~FermionAction() {}
  // getCreateState() applied to u.
  virtual FermState<T, P, Q>* createState(const Q& u) const { return getCreateState()(u); }
  // The same; xml and path are not read.
  virtual FermState<T, P, Q>* createState(const Q& u, Fenn::XMLReader& xml, const std::string& path) const;
  // The condition the state creator applies.
  virtual const FermBC<T, P, Q>& getFermBC() const { return *getCreateState().getFermBC(); }
  virtual const CreateFermState<T, P, Q>& getCreateState() const = 0;
  // A solver of the full four-dimensional equation M psi = chi.
  virtual SystemSolver<T>* qprop(State state, const GroupXML_t& invParam) const = 0;
  // A whole propagator; ncg_had returns the total iteration count.
  virtual void quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, State state,
                         const GroupXML_t& invParam, QuarkSpinType quarkSpinType, int& ncg_had) const = 0;
  // The same with the source time slice, the decay direction and the obsvP
  // switch, which only the domain-wall actions use.
  virtual void quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, int t_src,
                         int j_decay, State state, const GroupXML_t& invParam, QuarkSpinType quarkSpinType,
                         bool obsvP, int& ncg_had) const;
};

template <class T, class P, class Q>
class FermAct4D : public FermionAction<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  // A FermActQprop over linOp(state) and invLinOp(state, invParam).
  SystemSolver<T>* qprop(State state, const GroupXML_t& invParam) const override;
  virtual const LinearOperator<T>* linOp(State state) const = 0;
  virtual const LinearOperator<T>* lMdagM(State state) const = 0;
  virtual LinOpSystemSolver<T>* invLinOp(State state, const GroupXML_t& invParam) const = 0;
  virtual MdagMSystemSolver<T>* invMdagM(State state, const GroupXML_t& invParam) const = 0;
  virtual MdagMMultiSystemSolver<T>* mInvMdagM(State state, const GroupXML_t& invParam) const = 0;
};

template <class T, class P, class Q>
class DiffFermAct4D : public FermAct4D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const DiffLinearOperator<T, P, Q>* linOp(State state) const override = 0;
  const DiffLinearOperator<T, P, Q>* lMdagM(State state) const override = 0;
};

template <class T, class P, class Q>
class FermAct5D : public FermionAction<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  virtual Fenn::Real getQuarkMass() const = 0;
  virtual int size() const = 0;
  virtual const LinearOperatorArray<T>* linOp(State state) const = 0;
  virtual const LinearOperatorArray<T>* lMdagM(State state) const = 0;
  virtual const LinearOperatorArray<T>* linOpPV(State state) const = 0;
  virtual LinOpSystemSolverArray<T>* invLinOp(State state, const GroupXML_t& invParam) const = 0;
  virtual MdagMSystemSolverArray<T>* invMdagM(State state, const GroupXML_t& invParam) const = 0;
  virtual LinOpSystemSolverArray<T>* invLinOpPV(State state, const GroupXML_t& invParam) const = 0;
  virtual MdagMSystemSolverArray<T>* invMdagMPV(State state, const GroupXML_t& invParam) const = 0;
  virtual MdagMMultiSystemSolverArray<T>* mInvMdagM(State state, const GroupXML_t& invParam) const = 0;
  virtual MdagMMultiSystemSolverArray<T>* mInvMdagMPV(State state, const GroupXML_t& invParam) const = 0;
  // A solver of the full five-dimensional equation M psi = chi at the
  // action's mass: a FermAct5DQprop over linOp(state) and invLinOp(state,
  // invParam), held to the group's RsdCG as a relative true residual.
  virtual SystemSolverArray<T>* qpropT(State state, const GroupXML_t& invParam) const;
};

template <class T, class P, class Q>
class DiffFermAct5D : public FermAct5D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  const DiffLinearOperatorArray<T, P, Q>* linOp(State state) const override = 0;
  const DiffLinearOperatorArray<T, P, Q>* lMdagM(State state) const override = 0;
  const DiffLinearOperatorArray<T, P, Q>* linOpPV(State state) const override = 0;
};

extern template class FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class FermionAction<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
extern template class FermAct4D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class FermAct4D<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
extern template class FermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
