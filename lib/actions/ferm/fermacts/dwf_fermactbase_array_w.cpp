/*
 * Builds the four-dimensional objects of domain-wall-like actions from the five-dimensional
 * operators that a concrete action supplies. Most of them pair an operator at a chosen mass with
 * the same operator at mass 1, and take their solver settings from the XML group passed in. The
 * unpreconditioned and even-odd bases run in parallel: they share the propagator helper but use
 * different operator types for the effective four-dimensional operator.
 */
#include "actions/ferm/fermacts/dwf_fermactbase_array_w.h"

#include <sstream>

#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/ldeltals_w.h"
#include "actions/ferm/linop/unprec_dwf4d_linop_w.h"
#include "actions/ferm/qprop/dwf_fermact_qprop_array_w.h"
#include "fenn/console.h"
#include "fenn/init.h"

// GCC 12 at -O2 reports a copied Handle's counter as used after free once
// the copies are inlined here; the counts are balanced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

namespace Tamrik {

namespace {
// Parses the text of the group afresh on each call. The stream and the reader are local, so the
// parameters are returned by value. The group's id is not consulted: the text is read as CG
// parameters whatever solver it names.
SysSolverCGParams cgParams(const GroupXML_t& invParam) {
  std::istringstream is(invParam.xml);
  Fenn::XMLReader reader(is);
  return SysSolverCGParams(reader, invParam.path);
}

// The noreturn attribute lets the hermitianLinOp defaults below end without a return statement
// although they have a return type.
[[noreturn]] void stop(const char* what) {
  FennIO::cerr << what << std::endl;
  Fenn::Fenn_abort(1);
}

// Both bases solve the four-dimensional problem with unpreconditioned
// operators; only the five-dimensional solver differs.
template <class T, class Action>
SystemSolver<T>* makeDWFQprop(const Action& a, typename Action::State state, const GroupXML_t& invParam) {
  // qpropT is called on the concrete action type, so each base supplies its own five-dimensional
  // solver, built from the operator at the action's quark mass.
  Handle<SystemSolverArray<T>> solver(a.qpropT(state, invParam));
  const Fenn::Real m = a.getQuarkMass();
  Handle<const LinearOperatorArray<T>> A(a.unprecLinOp(state, m));
  // Mass 1 makes this the Pauli-Villars partner of A; both come from the same state and so see the
  // same links.
  Handle<const LinearOperatorArray<T>> PV(a.unprecLinOp(state, Fenn::Real(1.0)));
  return new DWFQprop<T>(solver, A, PV, a.getQuarkMass());
}
} // namespace

// ---- the unpreconditioned base --------------------------------------------------

template <class T, class P, class Q>
SystemSolver<T>* UnprecDWFermActBaseArray<T, P, Q>::qprop(State state, const GroupXML_t& invParam) const {
  return makeDWFQprop<T>(*this, state, invParam);
}

template <class T, class P, class Q>
const LinearOperatorArray<T>* UnprecDWFermActBaseArray<T, P, Q>::hermitianLinOp(State) const {
  stop("UnprecDWFermActBaseArray::gamma5HermLinOp not implemented");
}

template <class T, class P, class Q>
const LinearOperator<T>* UnprecDWFermActBaseArray<T, P, Q>::linOp4D(State state, const Fenn::Real& m_q,
                                                                    const GroupXML_t& invParam) const {
  // The mass is the argument m_q, not the action's own quark mass, which lets DeltaLs ask for mass
  // 0 from an action with any quark mass.
  Handle<const LinearOperatorArray<T>> D(unprecLinOp(state, m_q));
  Handle<const LinearOperatorArray<T>> PV(unprecLinOp(state, Fenn::Real(1.0)));
  return new UnprecDWF4DLinOp<T>(D, PV, cgParams(invParam));
}

template <class T, class P, class Q>
const LinearOperator<T>* UnprecDWFermActBaseArray<T, P, Q>::DeltaLs(State state, const GroupXML_t& invParam) const {
  // The handle takes over the new four-dimensional operator, so the caller has only the returned
  // lDeltaLs to delete.
  return new lDeltaLs(Handle<const LinearOperator<T>>(linOp4D(state, Fenn::Real(0.0), invParam)));
}

// ---- the even-odd base ------------------------------------------------------------

template <class T, class P, class Q>
SystemSolver<T>* EvenOddPrecDWFermActBaseArray<T, P, Q>::qprop(State state, const GroupXML_t& invParam) const {
  // Here qpropT is the even-odd solver, while the helper still takes its two operators from
  // unprecLinOp.
  return makeDWFQprop<T>(*this, state, invParam);
}

template <class T, class P, class Q>
const LinearOperatorArray<T>* EvenOddPrecDWFermActBaseArray<T, P, Q>::hermitianLinOp(State) const {
  stop("EvenOddPrecDWFermActBaseArray::hermitianLinOp not implemented");
}

template <class T, class P, class Q>
const LinearOperator<T>* EvenOddPrecDWFermActBaseArray<T, P, Q>::linOp4D(State state, const Fenn::Real& m_q,
                                                                         const GroupXML_t& invParam) const {
  // The handles keep the even-odd type, because UnprecPPDWF4DLinOp is given preconditioned
  // operators where the other base passes plain array operators.
  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> D(precLinOp(state, m_q));
  Handle<const EvenOddPrecLinearOperatorArray<T, P, Q>> PV(precLinOp(state, Fenn::Real(1.0)));
  return new UnprecPPDWF4DLinOp<T, P, Q>(D, PV, cgParams(invParam));
}

template <class T, class P, class Q>
const LinearOperator<T>* EvenOddPrecDWFermActBaseArray<T, P, Q>::DeltaLs(State state,
                                                                         const GroupXML_t& invParam) const {
  // Same construction as in the unpreconditioned base, but linOp4D here yields the operator built
  // from the preconditioned pair.
  return new lDeltaLs(Handle<const LinearOperator<T>>(linOp4D(state, Fenn::Real(0.0), invParam)));
}

// The members above are defined in this source file only, so a base for another field type needs a
// line here as well as the extern declaration in the header.
template class UnprecDWFermActBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class EvenOddPrecDWFermActBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
