/*
 * Supplies the default behaviour of the fermion action classes: making solvers, squared operators
 * and propagators from the operator a concrete action returns. A solver request builds the
 * operator for the given state, then looks up the solver in a factory by the id of the XML group.
 * The qprop methods wrap such a solver together with the operator, and quarkProp runs the result
 * over a whole propagator source. The four- and five-dimensional classes follow the same pattern,
 * the latter with array types and additional Pauli-Villars variants.
 */
#include "actions/ferm/fermacts/fermact.h"

#include <sstream>

#include "actions/ferm/fermacts/wilsontype_fermact.h"
#include "actions/ferm/fermacts/wilsontype_fermact5d.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/linop/lmdagm.h"
#include "actions/ferm/qprop/fermact_qprop.h"
#include "actions/ferm/qprop/fermact_qprop_array.h"
#include "actions/ferm/qprop/quarkprop4.h"

namespace Tamrik {

namespace {
// The solver that the group's id names in Factory, made over A from a reader
// on the group's text at the group's path.
template <class Factory, class Op>
auto createSolver(const GroupXML_t& invParam, Handle<const Op> A) {
  // The stream and the reader end with this call, so a solver has to take what it needs from the
  // XML while it is being created.
  std::istringstream is(invParam.xml);
  Fenn::XMLReader reader(is);
  // Op is deduced from the handle, which is why callers spell out a handle to the base operator
  // type; passing a handle to a derived operator would deduce a different Op.
  return Factory::Instance().createObject(invParam.id, reader, invParam.path, A);
}

template <class T>
Handle<SystemSolver<T>> asSolver(SystemSolver<T>* s) {
  // Takes ownership of the raw pointer and spares the callers from naming the handle type.
  return Handle<SystemSolver<T>>(s);
}
} // namespace

// ---- FermionAction, FermAct4D -----------------------------------------------

template <class T, class P, class Q>
FermState<T, P, Q>* FermionAction<T, P, Q>::createState(const Q& u, Fenn::XMLReader&, const std::string&) const {
  // The default ignores the reader and the path and builds the state from the links alone.
  return createState(u);
}

template <class T, class P, class Q>
void FermionAction<T, P, Q>::quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, int,
                                       int, State state, const GroupXML_t& invParam, QuarkSpinType quarkSpinType,
                                       bool, int& ncg_had) const {
  // The two integers and the flag are dropped, so by default they have no influence on the
  // solution.
  quarkProp(q_sol, xml_out, q_src, state, invParam, quarkSpinType, ncg_had);
}

template <class T, class P, class Q>
SystemSolver<T>* FermAct4D<T, P, Q>::qprop(State state, const GroupXML_t& invParam) const {
  // For Wilson-type actions invLinOp calls linOp again, so the wrapper and the solver hold two
  // separate operators. linOp must therefore give equivalent operators whenever it is called with
  // the same state.
  Handle<const LinearOperator<T>> A(linOp(state));
  SystemSolver<T>* inv = invLinOp(state, invParam);
  return new FermActQprop<T>(A, asSolver(inv));
}

// ---- WilsonTypeFermAct ---------------------------------------------------------

template <class T, class P, class Q>
void WilsonTypeFermAct<T, P, Q>::quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src,
                                           State state, const GroupXML_t& invParam, QuarkSpinType quarkSpinType,
                                           int& ncg_had) const {
  // One solver serves the whole propagator and is released when the handle goes out of scope.
  // Since qprop is called through this, a derived class that overrides it changes the propagator
  // without touching this method.
  Handle<SystemSolver<T>> solver(this->qprop(state, invParam));
  quarkProp4(q_sol, xml_out, q_src, solver, quarkSpinType, ncg_had);
}

template <class T, class P, class Q>
const DiffLinearOperator<T, P, Q>* WilsonTypeFermAct<T, P, Q>::lMdagM(State state) const {
  // The product operator is built over a newly made M, and its Diff type keeps the derivative
  // interface that the return type promises.
  return new DiffMdagMLinOp<T, P, Q>(this->linOp(state));
}

template <class T, class P, class Q>
LinOpSystemSolver<T>* WilsonTypeFermAct<T, P, Q>::invLinOp(State state, const GroupXML_t& invParam) const {
  // The operator is converted to a plain LinearOperator handle here, whatever more specific type
  // linOp returns.
  return createSolver<TheLinOpSystemSolverFactory<T>>(invParam, Handle<const LinearOperator<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
MdagMSystemSolver<T>* WilsonTypeFermAct<T, P, Q>::invMdagM(State state, const GroupXML_t& invParam) const {
  // The solver forms M^dag M itself from M.
  return createSolver<TheMdagMSystemSolverFactory<T>>(invParam, Handle<const LinearOperator<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
MdagMMultiSystemSolver<T>* WilsonTypeFermAct<T, P, Q>::mInvMdagM(State state, const GroupXML_t& invParam) const {
  // Unlike invMdagM, this hands over the finished product M^dag M, not M. The two must not be
  // mixed up: a solver that squares its operator itself would, if given M^dag M, end up working on
  // (M^dag M)^2.
  return createSolver<TheMdagMMultiSystemSolverFactory<T>>(invParam,
                                                           Handle<const LinearOperator<T>>(this->lMdagM(state)));
}

template <class T, class P, class Q>
SystemSolver<T>* EvenOddPrecWilsonTypeFermAct<T, P, Q>::qprop(State state, const GroupXML_t& invParam) const {
  // The handle keeps the even-odd type, since PrecFermActQprop takes the preconditioned operator
  // and not just the general interface. The solver works on the same kind of operator, built once
  // more inside invLinOp.
  Handle<const EvenOddPrecLinearOperator<T, P, Q>> A(linOp(state));
  SystemSolver<T>* inv = this->invLinOp(state, invParam);
  return new PrecFermActQprop<T, P, Q>(A, asSolver(inv));
}

// ---- FermAct5D, WilsonTypeFermAct5D ---------------------------------------------

template <class T, class P, class Q>
SystemSolverArray<T>* FermAct5D<T, P, Q>::qpropT(State state, const GroupXML_t& invParam) const {
  // The operator and the solver go into the wrapper together with the residual target, which is
  // taken from the same group that configures the solver, so the two cannot be set apart.
  Handle<const LinearOperatorArray<T>> A(linOp(state));
  Handle<SystemSolverArray<T>> inv(invLinOp(state, invParam));
  return new FermAct5DQprop<T>(A, inv, residualTarget(invParam));
}

template <class T, class P, class Q>
SystemSolverArray<T>* EvenOddPrecWilsonTypeFermAct5D<T, P, Q>::qpropT(State state,
                                                                      const GroupXML_t& invParam) const {
  // Differs from the general version in the handle type and the wrapper: both keep the even-odd
  // structure, which a plain LinearOperatorArray handle would hide.
  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> A(linOp(state));
  Handle<SystemSolverArray<T>> inv(this->invLinOp(state, invParam));
  return new PrecFermAct5DQprop<T, P, Q>(A, inv, residualTarget(invParam));
}

template <class T, class P, class Q>
void WilsonTypeFermAct5D<T, P, Q>::quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src,
                                             State state, const GroupXML_t& invParam, QuarkSpinType quarkSpinType,
                                             int& ncg_had) const {
  // qprop returns a solver for single four-dimensional fields even though the action is
  // five-dimensional, so the same quarkProp4 serves here as for the four-dimensional actions.
  Handle<SystemSolver<T>> solver(this->qprop(state, invParam));
  quarkProp4(q_sol, xml_out, q_src, solver, quarkSpinType, ncg_had);
}

template <class T, class P, class Q>
const DiffLinearOperatorArray<T, P, Q>* WilsonTypeFermAct5D<T, P, Q>::lMdagM(State state) const {
  // Array counterpart of the four-dimensional lMdagM, again over a new operator on each call.
  return new DiffMdagMLinOpArray<T, P, Q>(this->linOp(state));
}

template <class T, class P, class Q>
LinOpSystemSolverArray<T>* WilsonTypeFermAct5D<T, P, Q>::invLinOp(State state, const GroupXML_t& invParam) const {
  return createSolver<TheLinOpSystemSolverArrayFactory<T>>(invParam,
                                                           Handle<const LinearOperatorArray<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
MdagMSystemSolverArray<T>* WilsonTypeFermAct5D<T, P, Q>::invMdagM(State state, const GroupXML_t& invParam) const {
  // As in four dimensions, the solver is given M and not the product.
  return createSolver<TheMdagMSystemSolverArrayFactory<T>>(invParam,
                                                           Handle<const LinearOperatorArray<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
LinOpSystemSolverArray<T>* WilsonTypeFermAct5D<T, P, Q>::invLinOpPV(State state, const GroupXML_t& invParam) const {
  // Uses the same factory and group as invLinOp; only the operator changes, to the one from
  // linOpPV.
  return createSolver<TheLinOpSystemSolverArrayFactory<T>>(
      invParam, Handle<const LinearOperatorArray<T>>(this->linOpPV(state)));
}

template <class T, class P, class Q>
MdagMSystemSolverArray<T>* WilsonTypeFermAct5D<T, P, Q>::invMdagMPV(State state,
                                                                   const GroupXML_t& invParam) const {
  return createSolver<TheMdagMSystemSolverArrayFactory<T>>(
      invParam, Handle<const LinearOperatorArray<T>>(this->linOpPV(state)));
}

template <class T, class P, class Q>
MdagMMultiSystemSolverArray<T>* WilsonTypeFermAct5D<T, P, Q>::mInvMdagM(State state,
                                                                       const GroupXML_t& invParam) const {
  // The multi-shift solver receives the finished product, as in the four-dimensional mInvMdagM.
  return createSolver<TheMdagMMultiSystemSolverArrayFactory<T>>(
      invParam, Handle<const LinearOperatorArray<T>>(this->lMdagM(state)));
}

template <class T, class P, class Q>
MdagMMultiSystemSolverArray<T>* WilsonTypeFermAct5D<T, P, Q>::mInvMdagMPV(State state,
                                                                         const GroupXML_t& invParam) const {
  // lMdagM is tied to linOp, so the product for the Pauli-Villars operator is formed here
  // directly. The plain MdagMLinOpArray is enough, because the solver sees it only through the
  // general array interface, without derivatives.
  return createSolver<TheMdagMMultiSystemSolverArrayFactory<T>>(
      invParam, Handle<const LinearOperatorArray<T>>(new MdagMLinOpArray<T>(this->linOpPV(state))));
}

// The member definitions live in this source file, so these lines decide which field types can be
// linked. Staggered fermions get the two general classes only; the Wilson-type and
// five-dimensional classes are instantiated for LatticeFermion alone.
template class FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class FermionAction<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
template class FermAct4D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class FermAct4D<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
template class WilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class EvenOddPrecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class FermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class WilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class EvenOddPrecWilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
