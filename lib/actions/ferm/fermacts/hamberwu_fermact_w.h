#pragma once
// The unpreconditioned Hamber-Wu action "UNPRECONDITIONED_HAMBER-WU": its
// operator is UnprecHamberWuLinOp on all sites; hermitianLinOp is gamma_5
// times linOp. Parameters: exactly one of Mass and Kappa, u0 (required,
// positive: it divides the hopping coefficients; another value ends the
// job), optional AnisoParam. The operator is isotropic: an anisotropic
// action can be created, but linOp (and all that builds on it) prints
// "UnprecHamberWuFermAct::linOp - currently no aniso support" and ends the
// job with status 1.

#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/linop/unprec_hamberwu_linop_w.h"
#include "io/aniso_io.h"

namespace Tamrik {

struct UnprecHamberWuFermActParams {
  UnprecHamberWuFermActParams();
  UnprecHamberWuFermActParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::Real Mass;
  Fenn::Real u0;
  AnisoParam_t anisoParam;
};

void read(Fenn::XMLReader& xml, const std::string& path, UnprecHamberWuFermActParams& p);

class UnprecHamberWuFermAct
    : public UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using State = Handle<WilsonFermState>;

  UnprecHamberWuFermAct(Handle<CreateWilsonFermState> cfs, const UnprecHamberWuFermActParams& p)
      : stateCreator(cfs), actionParams(p) {}

  const CreateWilsonFermState& getCreateState() const override { return *stateCreator; }
  const UnprecHamberWuLinOp* linOp(State state) const override;
  const LinearOperator<Fenn::LatticeFermion>* hermitianLinOp(State state) const override;

private:
  Handle<CreateWilsonFermState> stateCreator;
  UnprecHamberWuFermActParams actionParams;
};

namespace UnprecHamberWuFermActEnv {
extern const std::string name; // "UNPRECONDITIONED_HAMBER-WU"
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace UnprecHamberWuFermActEnv

} // namespace Tamrik
