#pragma once
// The Wilson fermion actions:
//
//   EvenOddPrecWilsonFermAct  "WILSON": the even-odd preconditioned action;
//                             its operator is the Schur complement on the
//                             odd sites (EvenOddPrecWilsonLinOp), its qprop
//                             solves there and rebuilds the even sites
//   UnprecWilsonFermAct       "UNPRECONDITIONED_WILSON": the operator
//                             M = Nd + Mass - 1/2 D on all sites
//                             (UnprecWilsonLinOp)
//
// An action keeps its field-state creator and a copy of its parameters and
// builds a new operator for each state; hermitianLinOp is gamma_5 times
// linOp. The solvers come from the solver factories by the solver group's
// key (the defaults of WilsonTypeFermAct).
//
// Each registration namespace holds the key (name), the creators of the
// WilsonTypeFermAct and FermionAction factories (the same object) and
// registerAll, which inserts both once. Creation reads the state group
// first (an error there is reported before one in the parameters), then
// WilsonFermActParams. Creating and registering are local apart from the XML
// reads (collective); operators and solvers are collective to apply.

#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilson_fermact_params_w.h"
#include "actions/ferm/linop/eoprec_wilson_linop_w.h"
#include "actions/ferm/linop/unprec_wilson_linop_w.h"

namespace Tamrik {

using WilsonTypeFermActW = WilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
using FermionActionW = FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
using CreateWilsonFermState = CreateFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

// The two actions differ only in their base and their operator.
template <class Base, class Op> class WilsonFermActOf : public Base {
public:
  using State = Handle<WilsonFermState>;

  WilsonFermActOf(Handle<CreateWilsonFermState> cfs, const WilsonFermActParams& p)
      : stateCreator(cfs), actionParams(p) {}

  const CreateWilsonFermState& getCreateState() const override { return *stateCreator; }
  // A new operator bound to the state with the action's Mass and anisotropy.
  const Op* linOp(State state) const override;
  // gamma_5 times a new linOp(state).
  const LinearOperator<Fenn::LatticeFermion>* hermitianLinOp(State state) const override;
  const WilsonFermActParams& getParams() const { return actionParams; }

private:
  Handle<CreateWilsonFermState> stateCreator;
  WilsonFermActParams actionParams;
};

using EvenOddPrecWilsonFermAct = WilsonFermActOf<
    EvenOddPrecConstDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecWilsonLinOp>;
using UnprecWilsonFermAct =
    WilsonFermActOf<UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
                    UnprecWilsonLinOp>;

extern template class WilsonFermActOf<
    EvenOddPrecConstDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecWilsonLinOp>;
extern template class WilsonFermActOf<
    UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>, UnprecWilsonLinOp>;

namespace EvenOddPrecWilsonFermActEnv {
extern const std::string name; // "WILSON"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace EvenOddPrecWilsonFermActEnv

namespace UnprecWilsonFermActEnv {
extern const std::string name; // "UNPRECONDITIONED_WILSON"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace UnprecWilsonFermActEnv

} // namespace Tamrik
