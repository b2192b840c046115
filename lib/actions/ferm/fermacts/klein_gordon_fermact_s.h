#pragma once
// Tamrik::KleinGordonFermAct, "KLEIN_GORDON": the staggered field treated as
// a scalar, with the covariant Laplacian plus a mass (KleinGordonLinOp); no
// phases, fat links or even-odd split. Its propagator solves M on all sites
// with the staggered factory's solver named by the solver group.
//
// Parameters: "Mass" (required), "AnisoParam" (optional). Creation reads the
// required FermState group first, then the parameters. KleinGordonFermActEnv
// registers the action into both staggered action factories.

#include <string>

#include "actions/ferm/fermacts/stagtype_fermact_s.h"
#include "actions/ferm/linop/klein_gordon_linop_s.h"
#include "io/aniso_io.h"

namespace Tamrik {

struct KleinGordonFermActParams {
  KleinGordonFermActParams() : Mass(0.0) {}
  KleinGordonFermActParams(Fenn::XMLReader& xml, const std::string& path);
  Fenn::Real Mass;
  AnisoParam_t anisoParam;
};

void read(Fenn::XMLReader& xml, const std::string& path, KleinGordonFermActParams& p);
// "Mass", and "AnisoParam" only when anisotropic.
void write(Fenn::XMLWriter& xml, const std::string& path, const KleinGordonFermActParams& p);

class KleinGordonFermAct
    : public UnprecStaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks> {
public:
  KleinGordonFermAct(Handle<CreateFermStateS> cfs_, const KleinGordonFermActParams& p)
      : cfs(cfs_), param(p) {}
  const CreateFermStateS& getCreateState() const override { return *cfs; }
  const KleinGordonLinOp* linOp(State state) const override;
  // M^dag M = M M (M is Hermitian).
  const DiffLinearOperator<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>*
  lMdagM(State state) const override;
  Fenn::Real getQuarkMass() const override { return param.Mass; }

private:
  Handle<CreateFermStateS> cfs;
  KleinGordonFermActParams param;
};

namespace KleinGordonFermActEnv {
extern const std::string name; // "KLEIN_GORDON"
StaggeredTypeFermActS* createFermAct4D(Fenn::XMLReader& xml, const std::string& path);
FermionActionS* createFermAct(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace KleinGordonFermActEnv

} // namespace Tamrik
