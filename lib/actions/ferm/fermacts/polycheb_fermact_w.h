#pragma once
// The polynomial-preconditioned Wilson-type action "POLYNOMIAL_CHEBYSHEV":
// a wrapper over an auxiliary Wilson-type action (the AuxFermAct group,
// made by name) whose operators it hands out unchanged, with a Chebyshev
// polynomial Pol ~ (A^dag A)^-1 of the auxiliary operator A on the
// interval [LowerBound, UpperBound] of the spectrum of A^dag A, the
// preconditioned operator g5 A Pol g5 A (hermitian, positive, close to 1)
// and a solver for it from the polynomial-preconditioned solver factory.
//
//   PolyWilsonTypeFermAct  the interface: polyPrecLinOp, polyLinOp,
//                          invPolyPrec
//   PolyChebFermAct        the action
//
// XML: PolyParams (degree, UpperBound, LowerBound, order; all required;
// order is kept and not used), and exactly one AuxFermAct group naming its
// action in FermAct. Without AuxFermAct (or with two) the job ends with
// "POLYNOMIAL_CHEBYSHEV: Caught Exception reading params: No auxilliary
// action". A degree below 1 or bounds not 0 < LowerBound < UpperBound end
// the job when a polynomial is built. Creating is local apart from the XML
// reads; operators and solvers are collective to apply.

#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/lpoly.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

struct PolyChebFermActParams {
  PolyChebFermActParams() = default;
  PolyChebFermActParams(Fenn::XMLReader& xml, const std::string& path);

  int degree = 0;
  Fenn::Real UpperBound;
  Fenn::Real LowerBound;
  int order = 0;
  std::string AuxFermAct; // the whole AuxFermAct element as text
};

template <class T, class P, class Q> class PolyWilsonTypeFermAct : public WilsonTypeFermAct<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  virtual const DiffLinearOperator<T, P, Q>* polyPrecLinOp(State state) const = 0;
  virtual const DiffLinearOperator<T, P, Q>* polyLinOp(State state) const = 0;
  virtual PolyPrecSystemSolver<T>* invPolyPrec(State state, const GroupXML_t& solverGroup) const = 0;
};

class PolyChebFermAct : public PolyWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using State = Handle<WilsonFermState>;

  // Prints "Constructing PolyChebFermAct from params" and the auxiliary
  // action's name; an error making the auxiliary action is printed after
  // "Error reading data: " and thrown on.
  PolyChebFermAct(Handle<CreateWilsonFermState> cfs, const PolyChebFermActParams& p);

  const CreateWilsonFermState& getCreateState() const override { return *stateCreator; }
  // The auxiliary action's operators for the same state.
  const DiffLinearOperator<T, GaugeLinks, GaugeLinks>* linOp(State state) const override;
  const DiffLinearOperator<T, GaugeLinks, GaugeLinks>* lMdagM(State state) const override;
  const LinearOperator<T>* hermitianLinOp(State state) const override;

  // A new lpoly over the auxiliary operator A: Pol ~ (A^dag A)^-1.
  const DiffLinearOperator<T, GaugeLinks, GaugeLinks>* polyLinOp(State state) const override;
  // A new PolyPrec(A, polyLinOp(state)).
  const DiffLinearOperator<T, GaugeLinks, GaugeLinks>* polyPrecLinOp(State state) const override;
  PolyPrecSystemSolver<T>* invPolyPrec(State state, const GroupXML_t& solverGroup) const override;

  const PolyChebFermActParams& getParams() const { return actionParams; }

private:
  Handle<CreateWilsonFermState> stateCreator;
  PolyChebFermActParams actionParams;
  Handle<WilsonTypeFermActW> auxAction;
};

namespace PolyChebFermActEnv {
extern const std::string name; // "POLYNOMIAL_CHEBYSHEV"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace PolyChebFermActEnv

} // namespace Tamrik
