#pragma once
// The clover-improved Wilson actions:
//
//   EvenOddPrecCloverFermAct  "CLOVER": the Schur complement on the odd
//                             sites (EvenOddPrecCloverLinOp), with the
//                             log-determinant of the even-even block
//   UnprecCloverFermAct       "UNPRECONDITIONED_CLOVER": A - 1/2 D on all
//                             sites (UnprecCloverLinOp)
//   EvenOddPrecSLICFermAct    "SLIC": the even-odd clover operator of a
//                             SLIC state (EvenOddPrecSLICLinOp); its group
//                             must name "SLIC_FERM_STATE", any other state
//                             ends the job in linOp
//
// An action keeps its state creator and a copy of its CloverFermActParams
// and builds a new operator (clover term from the state's links, and for
// CLOVER its even-site inverse) on every linOp; hermitianLinOp is gamma_5
// times linOp. Creation reads the state group first, then the parameters.
// Registration as for the Wilson actions. Creating and registering are
// local apart from the XML reads; operators are collective to build and
// apply.

#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilson_fermact_params_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/linop/eoprec_clover_linop_w.h"
#include "actions/ferm/linop/eoprec_slic_linop_w.h"
#include "actions/ferm/linop/unprec_clover_linop_w.h"

namespace Tamrik {

// An action of a parameter record whose operator is built as Op(state,
// params); the clover actions differ only in their base and their operator.
template <class Base, class Op, class Params> class ParamFermActOf : public Base {
public:
  using State = Handle<WilsonFermState>;

  ParamFermActOf(Handle<CreateWilsonFermState> cfs, const Params& p)
      : stateCreator(cfs), actionParams(p) {}

  const CreateWilsonFermState& getCreateState() const override { return *stateCreator; }
  const Op* linOp(State state) const override { return new Op(state, actionParams); }
  // gamma_5 times a new linOp(state).
  const LinearOperator<Fenn::LatticeFermion>* hermitianLinOp(State state) const override;
  const Params& getParams() const { return actionParams; }

private:
  Handle<CreateWilsonFermState> stateCreator;
  Params actionParams;
};

using EvenOddPrecCloverFermAct = ParamFermActOf<
    EvenOddPrecLogDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecCloverLinOp, CloverFermActParams>;
using UnprecCloverFermAct =
    ParamFermActOf<UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
                   UnprecCloverLinOp, CloverFermActParams>;
using EvenOddPrecSLICFermAct = ParamFermActOf<
    EvenOddPrecLogDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecSLICLinOp, CloverFermActParams>;

extern template class ParamFermActOf<
    EvenOddPrecLogDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecCloverLinOp, CloverFermActParams>;
extern template class ParamFermActOf<
    EvenOddPrecLogDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecSLICLinOp, CloverFermActParams>;
extern template class ParamFermActOf<
    UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>, UnprecCloverLinOp,
    CloverFermActParams>;

namespace EvenOddPrecCloverFermActEnv {
extern const std::string name; // "CLOVER"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace EvenOddPrecCloverFermActEnv

namespace UnprecCloverFermActEnv {
extern const std::string name; // "UNPRECONDITIONED_CLOVER"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace UnprecCloverFermActEnv

// registerAll registers the fermion states (and so their conditions) first,
// so that "SLIC_FERM_STATE" can be named on its own.
namespace EvenOddPrecSLICFermActEnv {
extern const std::string name; // "SLIC"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace EvenOddPrecSLICFermActEnv

} // namespace Tamrik
