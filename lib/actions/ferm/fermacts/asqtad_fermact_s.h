#pragma once
// Tamrik::AsqtadFermAct, "ASQTAD": the improved staggered action. Its state
// (AsqtadConnectState) holds the thin links with the fermion boundary
// condition and the staggered phases, and the fat and triple links built
// from them once; its operator is M = 2m + D (AsqtadLinOp) and its solve
// CG on the even sites (the even-odd qprop).
//
// AsqtadFermActEnv registers the action into both staggered action
// factories. Creation reads the required FermState group first, then the
// parameters. Making a state is collective (shifts); the registration local.

#include <string>

#include "actions/ferm/fermacts/asqtad_fermact_params_s.h"
#include "actions/ferm/fermacts/stagtype_fermact_s.h"

namespace Tamrik {

class AsqtadFermAct
    : public EvenOddStaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks> {
public:
  AsqtadFermAct(Handle<CreateFermStateS> cfs_, const AsqtadFermActParams& p)
      : cfs(cfs_), param(p) {}

  // Condition on the copy of u, then the phases, then fat and triple links.
  FermStateS* createState(const GaugeLinks& u) const override;
  const CreateFermStateS& getCreateState() const override { return *cfs; }
  // A state of another kind ends the job (the handle's cast).
  const AsqtadLinOp* linOp(State state) const override;
  const AsqtadMdagM* lMdagM(State state) const override;
  Fenn::Real getQuarkMass() const override { return param.Mass; }
  const AsqtadFermActParams& getParams() const { return param; }

private:
  Handle<CreateFermStateS> cfs;
  AsqtadFermActParams param;
};

namespace AsqtadFermActEnv {
extern const std::string name; // "ASQTAD"
StaggeredTypeFermActS* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionS* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace AsqtadFermActEnv

} // namespace Tamrik
