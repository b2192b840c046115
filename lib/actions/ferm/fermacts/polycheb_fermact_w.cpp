/*
 * Builds the wrapper action in two stages: the parameter reader keeps the nested AuxFermAct
 * element as text, and the action's constructor parses that text again to make the inner action
 * through the Wilson-type factory. The operator methods forward to that inner action or stack a
 * polynomial on its operator, and invPolyPrec feeds the stacked operator to a solver factory.
 * registerAll has to run before the factory can make this action by name.
 */
#include "actions/ferm/fermacts/polycheb_fermact_w.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "fenn/console.h"
#include "fenn/init.h"

#include <sstream>

// GCC 12 at -O2 reports a copied Handle's counter as used after free once
// the copies are inlined here; the counts are balanced.
#pragma GCC diagnostic ignored "-Wuse-after-free"

namespace Tamrik {

using Fenn::LatticeFermion;
using DiffOp = DiffLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>;

// The polynomial numbers are read outside the try block, so the message and abort below cover the
// auxiliary group alone.
PolyChebFermActParams::PolyChebFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  {
    Fenn::XMLReader poly(paramtop, "PolyParams");
    Fenn::read(poly, "degree", degree);
    Fenn::read(poly, "UpperBound", UpperBound);
    Fenn::read(poly, "LowerBound", LowerBound);
    Fenn::read(poly, "order", order);
  }
  try {
    if (paramtop.count("AuxFermAct") != 1) {
      throw std::string("No auxilliary action");
    }
    Fenn::XMLReader aux(paramtop, "AuxFermAct");
    // Printing the element to a string lets the parameters outlive the reader. The text keeps
    // AuxFermAct as its root, which is why the action's constructor uses paths such as
    // /AuxFermAct/FermAct.
    std::ostringstream os;
    aux.print(os);
    AuxFermAct = os.str();
  } catch (const std::string& e) {
    FennIO::cerr << "POLYNOMIAL_CHEBYSHEV" << ": Caught Exception reading params: " << e
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
}

PolyChebFermAct::PolyChebFermAct(Handle<CreateWilsonFermState> cfs, const PolyChebFermActParams& p)
    : stateCreator(cfs), actionParams(p) {
  FennIO::cout << "Constructing PolyChebFermAct from params" << std::endl;
  std::istringstream is(actionParams.AuxFermAct);
  Fenn::XMLReader reader(is);
  try {
    std::string auxName;
    Fenn::read(reader, "/AuxFermAct/FermAct", auxName);
    FennIO::cout << "AuxFermAct: " << auxName << std::endl;
    auxAction = Handle<WilsonTypeFermActW>(
        TheWilsonTypeFermActFactory::Instance().createObject(auxName, reader, "/AuxFermAct"));
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading data: " << e << std::endl;
    // Rethrowing keeps a half-made action from existing: a constructed object has its auxAction
    // set, and the operator methods rely on that without a check.
    throw;
  }
}

const DiffOp* PolyChebFermAct::linOp(State state) const {
  return auxAction->linOp(state);
}

const DiffOp* PolyChebFermAct::lMdagM(State state) const {
  return auxAction->lMdagM(state);
}

const LinearOperator<LatticeFermion>* PolyChebFermAct::hermitianLinOp(State state) const {
  return auxAction->hermitianLinOp(state);
}

const DiffOp* PolyChebFermAct::polyLinOp(State state) const {
  // The bounds describe the spectrum of A^dag A: the polynomial is built on
  // A itself, not on A^dag A (whose normal operator (A^dag A)^2 they do not
  // bound).
  return new lpoly<LatticeFermion, GaugeLinks, GaugeLinks>(
      Handle<const DiffOp>(auxAction->linOp(state)), actionParams.degree,
      actionParams.LowerBound, actionParams.UpperBound);
}

const DiffOp* PolyChebFermAct::polyPrecLinOp(State state) const {
  // polyLinOp makes its own auxiliary operator, so M and the A inside Pol are two objects; both
  // must come from the same state to describe the same matrix.
  Handle<const DiffOp> M(auxAction->linOp(state));
  Handle<const DiffOp> Pol(polyLinOp(state));
  return new PolyPrec<LatticeFermion, GaugeLinks, GaugeLinks>(M, Pol);
}

PolyPrecSystemSolver<LatticeFermion>* PolyChebFermAct::invPolyPrec(State state,
                                                                   const GroupXML_t& solverGroup) const {
  std::istringstream is(solverGroup.xml);
  Fenn::XMLReader reader(is);
  // The handle owns the new operator before the factory runs, so an exception there still frees
  // it.
  Handle<const LinearOperator<LatticeFermion>> A(polyPrecLinOp(state));
  return ThePolyPrecSystemSolverFactory<LatticeFermion>::Instance().createObject(
      solverGroup.id, reader, solverGroup.path, A);
}

namespace PolyChebFermActEnv {
const std::string name = "POLYNOMIAL_CHEBYSHEV";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  Handle<CreateWilsonFermState> cfs = CreateFermStateEnv::reader(xml, path);
  const PolyChebFermActParams p(xml, path);
  return new PolyChebFermAct(cfs, p);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  if (registered) {
    return true;
  }
  // Both registrations run before their results are combined; joining the calls directly with &&
  // would skip the action whenever the solvers report false.
  const bool solvers = PolyPrecSysSolverEnv::registerAll();
  bool dummy = false;
  const bool acts = registerFermAct4D(dummy, name, createFermAct4D, createFermAct);
  registered = true;
  return solvers && acts;
}
} // namespace PolyChebFermActEnv

} // namespace Tamrik
