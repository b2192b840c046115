#pragma once
// The Wilson actions with a parity-breaking term i H g_5 in the diagonal:
//
//   EvenOddPrecParWilsonFermAct  "PARWILSON" (EvenOddPrecParWilsonLinOp)
//   UnprecParWilsonFermAct       "UNPRECONDITIONED_PARWILSON"
//                                (UnprecParWilsonLinOp)
//
// Parameters: H (required, read first), then exactly one of Mass and Kappa;
// an H that is not finite, or Mass -4 with H 0 (which makes zero the
// diagonal (4 + Mass)^2 + H^2 that the even-odd operator divides by), ends
// the job naming them.
// These actions are isotropic: a group holding AnisoParam is refused
// ("Error: <key>: AnisoParam is not supported by this action") and the job
// ends with status 1, rather than the anisotropy being silently ignored.
// There is no Hermitian form: hermitianLinOp ends the job. Registration and
// creation as for the Wilson actions.

#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/linop/parwilson_linop_w.h"

namespace Tamrik {

struct ParWilsonFermActParams {
  ParWilsonFermActParams();
  // what names the action in the refusal of an AnisoParam group.
  ParWilsonFermActParams(Fenn::XMLReader& xml, const std::string& path,
                         const std::string& what = "PARWILSON");

  Fenn::Real Mass;
  Fenn::Real H;
};
using EvenOddPrecParWilsonFermActParams = ParWilsonFermActParams;
using UnprecParWilsonFermActParams = ParWilsonFermActParams;

void read(Fenn::XMLReader& xml, const std::string& path, ParWilsonFermActParams& p);

template <class Base, class Op> class ParWilsonFermActOf : public Base {
public:
  using State = Handle<WilsonFermState>;

  ParWilsonFermActOf(Handle<CreateWilsonFermState> cfs, const ParWilsonFermActParams& p)
      : stateCreator(cfs), actionParams(p) {}

  const CreateWilsonFermState& getCreateState() const override { return *stateCreator; }
  const Op* linOp(State state) const override {
    return new Op(state, actionParams.Mass, actionParams.H);
  }
  // Ends the job: no Hermitian form of this operator.
  [[noreturn]] const LinearOperator<Fenn::LatticeFermion>* hermitianLinOp(State) const override;

private:
  Handle<CreateWilsonFermState> stateCreator;
  ParWilsonFermActParams actionParams;
};

using EvenOddPrecParWilsonFermAct = ParWilsonFermActOf<
    EvenOddPrecConstDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecParWilsonLinOp>;
using UnprecParWilsonFermAct =
    ParWilsonFermActOf<UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
                       UnprecParWilsonLinOp>;

extern template class ParWilsonFermActOf<
    EvenOddPrecConstDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecParWilsonLinOp>;
extern template class ParWilsonFermActOf<
    UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>, UnprecParWilsonLinOp>;

namespace EvenOddPrecParWilsonFermActEnv {
extern const std::string name; // "PARWILSON"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace EvenOddPrecParWilsonFermActEnv

namespace UnprecParWilsonFermActEnv {
extern const std::string name; // "UNPRECONDITIONED_PARWILSON"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace UnprecParWilsonFermActEnv

} // namespace Tamrik
