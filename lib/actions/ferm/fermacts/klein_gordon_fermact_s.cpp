/*
 * Makes the Klein-Gordon action for staggered fields from XML, writes its parameters back and
 * builds its operators. The creators read the state creator first and the parameters second, and
 * both are then held by the action for its lifetime. M^dag M is built on top of linOp, so mass and
 * anisotropy enter in one place.
 */
#include "actions/ferm/fermacts/klein_gordon_fermact_s.h"

#include "actions/ferm/linop/lmdagm.h"
#include "io/param_io.h"

namespace Tamrik {

KleinGordonFermActParams::KleinGordonFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "Mass", Mass);
  if (paramtop.count("AnisoParam") != 0) {
    read(paramtop, "AnisoParam", anisoParam);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, KleinGordonFermActParams& p) {
  p = KleinGordonFermActParams(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const KleinGordonFermActParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "Mass", p.Mass);
  // An isotropic set is written as Mass alone, which the constructor can read back because it
  // takes AnisoParam as optional.
  if (p.anisoParam.anisoP) {
    write(xml, "AnisoParam", p.anisoParam);
  }
  Fenn::pop(xml);
}

const KleinGordonLinOp* KleinGordonFermAct::linOp(State state) const {
  return new KleinGordonLinOp(state, param.Mass, param.anisoParam);
}

const DiffLinearOperator<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>*
KleinGordonFermAct::lMdagM(State state) const {
  return new DiffMdagMLinOp<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>(linOp(state));
}

namespace KleinGordonFermActEnv {
namespace {
bool registered = false;
}
const std::string name = "KLEIN_GORDON";

StaggeredTypeFermActS* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  Handle<CreateFermStateS> cfs = StaggeredCreateFermStateEnv::reader(xml, path);
  const KleinGordonFermActParams p(xml, path);
  return new KleinGordonFermAct(cfs, p);
}

// Differs from createFermAct4D only in the return type, which the creator argument for the general
// factory needs.
FermionActionS* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}

bool registerAll() {
  // The general creator comes before the four-dimensional one here, the reverse of the order in
  // registerFermAct4D.
  return registerStaggeredFermAct(registered, name, createFermAct, createFermAct4D);
}
} // namespace KleinGordonFermActEnv

} // namespace Tamrik
