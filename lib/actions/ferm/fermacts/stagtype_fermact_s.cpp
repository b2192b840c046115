/*
 * Turns a solver XML group and a gauge state into staggered solvers, and drives the
 * colour-by-colour propagator solve. The three inverter methods share one helper that parses the
 * group and asks a factory, while the even-odd qprop builds its CG solver directly. quarkProp
 * hands its own action to quarkProp4, which calls back into the virtual qprop, so a concrete
 * action chooses its solver there and the loop stays the same.
 */
#include "actions/ferm/fermacts/stagtype_fermact_s.h"

#include <cmath>
#include <sstream>

#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/qprop/fermact_qprop.h"
#include "actions/ferm/qprop/staggered_qprop.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace {
// Factory picks the solver family and invParam.id the member. The group text is parsed afresh, so
// invParam.path must be valid from the root of that text. The handle A already owns the operator
// when the factory is called, so a throw for an unknown id does not leak it.
template <class Factory, class T>
auto createSolver(const GroupXML_t& invParam, Handle<const LinearOperator<T>> A) {
  std::istringstream is(invParam.xml);
  Fenn::XMLReader reader(is);
  return Factory::Instance().createObject(invParam.id, reader, invParam.path, A);
}
} // namespace

template <class T, class P, class Q>
void StaggeredTypeFermAct<T, P, Q>::quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out,
                                              const Propagator& q_src, State state,
                                              const GroupXML_t& invParam,
                                              QuarkSpinType quarkSpinType, int& ncg_had) const {
  quarkProp4(q_sol, xml_out, q_src, *this, state, invParam, quarkSpinType, ncg_had);
}

template <class T, class P, class Q>
LinOpSystemSolver<T>* StaggeredTypeFermAct<T, P, Q>::invLinOp(State state,
                                                              const GroupXML_t& invParam) const {
  return createSolver<TheLinOpSystemSolverFactory<T>, T>(
      invParam, Handle<const LinearOperator<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
MdagMSystemSolver<T>* StaggeredTypeFermAct<T, P, Q>::invMdagM(State state,
                                                              const GroupXML_t& invParam) const {
  return createSolver<TheMdagMSystemSolverFactory<T>, T>(
      invParam, Handle<const LinearOperator<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
MdagMMultiSystemSolver<T>*
StaggeredTypeFermAct<T, P, Q>::mInvMdagM(State state, const GroupXML_t& invParam) const {
  return createSolver<TheMdagMMultiSystemSolverFactory<T>, T>(
      invParam, Handle<const LinearOperator<T>>(this->linOp(state)));
}

template <class T, class P, class Q>
SystemSolver<T>* EvenOddStaggeredTypeFermAct<T, P, Q>::qprop(State state,
                                                             const GroupXML_t& invParam) const {
  std::istringstream is(invParam.xml);
  Fenn::XMLReader reader(is);
  const SysSolverCGParams p(reader, invParam.path);
  // linOp has the even-odd return type in this class, so its result fits the first handle without
  // a cast.
  return new EvenOddFermActQprop(Handle<const EvenOddLinearOperatorS>(linOp(state)),
                                 Handle<const LinearOperator<T>>(this->lMdagM(state)),
                                 this->getQuarkMass(), p);
}

void quarkProp4(LatticeStaggeredPropagator& q_sol, Fenn::XMLWriter& xml_out,
                const LatticeStaggeredPropagator& q_src, const StaggeredTypeFermActS& S_f,
                Handle<FermStateS> state, const GroupXML_t& invParam, QuarkSpinType, int& ncg_had) {
  Fenn::push(xml_out, "QuarkProp4");
  ncg_had = 0;
  Handle<SystemSolver<LatticeStaggeredFermion>> solver(S_f.qprop(state, invParam));
  for (int color_source = 0; color_source < Fenn::Nc; ++color_source) {
    FennIO::cout << "quarkprop_s:: doing color  : " << color_source << std::endl;
    // psi is also the starting guess, so each colour starts from zero and not from the previous
    // colour's solution.
    LatticeStaggeredFermion psi = Fenn::zero;
    LatticeStaggeredFermion chi;
    PropToFerm(q_src, chi, color_source);

    // A unit-norm source makes RsdCG a relative tolerance.
    double fact = 1.0;
    const double nn = std::sqrt(Fenn::norm2(chi).elem().elem().elem().elem());
    // A zero column keeps fact = 1, which avoids a division by zero. A column of norm 4 gets fact
    // = 0.25 and is solved at unit norm; the solution is then multiplied by 1 / 0.25 = 4, which is
    // valid because the system is linear.
    if (static_cast<float>(nn) != 0.0f) {
      fact = 1.0 / nn;
    }
    chi = Fenn::Real(fact) * chi;

    const SystemSolverResults_t res = (*solver)(psi, chi);
    // The verdict comes from global sums, the same on every node.
    if (!res.converged) {
      FennIO::cerr << "quarkProp4: the staggered solve for colour " << color_source
                   << " did not converge: n_count = " << res.n_count
                   << ", resid = " << res.resid.elem().elem().elem().elem() << std::endl;
      Fenn::Fenn_abort(1);
    }
    ncg_had += res.n_count;

    // Written after the convergence check, so each Qprop entry belongs to a converged solve; resid
    // refers to the scaled source, not to the original column.
    Fenn::push(xml_out, "Qprop");
    Fenn::write(xml_out, "color_source", color_source);
    Fenn::write(xml_out, "n_count", res.n_count);
    Fenn::write(xml_out, "resid", res.resid);
    Fenn::pop(xml_out);

    psi = Fenn::Real(1.0 / fact) * psi;
    FermToProp(psi, q_sol, color_source);
  }
  Fenn::pop(xml_out);
}

bool registerStaggeredFermAct(bool& registered, const std::string& name,
                              FermionActionS* (*createFermAct)(Fenn::XMLReader&,
                                                               const std::string&),
                              StaggeredTypeFermActS* (*createFermAct4D)(Fenn::XMLReader&,
                                                                        const std::string&)) {
  if (registered) {
    return true;
  }
  bool ok = TheStaggeredFermionActionFactory::Instance().registerObject(name, createFermAct);
  // The call stands to the left of && so that the second factory is filled even when the first
  // refused the name.
  ok = TheStaggeredTypeFermActFactory::Instance().registerObject(name, createFermAct4D) && ok;
  registered = true;
  return ok;
}

// The member templates are defined in this source and the header declares these instances extern,
// so other sources link against the code instantiated here.
template class StaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
template class EvenOddStaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
