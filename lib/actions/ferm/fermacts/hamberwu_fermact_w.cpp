/*
 * Turns an XML group into an unpreconditioned Hamber-Wu action and makes its operators. A factory
 * calls one of the two creators, which reads the state creator and then the checked parameters,
 * and the action keeps both. Operators are made anew from a state and these parameters on each
 * request.
 */
#include "actions/ferm/fermacts/hamberwu_fermact_w.h"

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/linop/lgherm.h"
#include "fenn/console.h"
#include "io/param_io.h"

namespace Tamrik {

// With u0 = 1 the division of the hopping coefficients leaves them unchanged.
UnprecHamberWuFermActParams::UnprecHamberWuFermActParams() : Mass(0.0), u0(1.0) {}

UnprecHamberWuFermActParams::UnprecHamberWuFermActParams(Fenn::XMLReader& xml,
                                                         const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Mass = readMassOrKappa(paramtop).Mass;
  Fenn::read(paramtop, "u0", u0);
  // Written as a negated comparison so that a NaN is refused too: NaN > 0 is false, while a test
  // for u0 <= 0 would let it pass.
  if (!(u0.elem().elem().elem().elem() > 0)) {
    FennIO::cerr << "UnprecHamberWuFermAct: u0 = " << u0.elem().elem().elem().elem()
                 << " must be positive" << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (paramtop.count("AnisoParam") != 0) {
    read(paramtop, "AnisoParam", anisoParam);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, UnprecHamberWuFermActParams& p) {
  p = UnprecHamberWuFermActParams(xml, path);
}

const UnprecHamberWuLinOp* UnprecHamberWuFermAct::linOp(State state) const {
  // The test is made here and not in the parameter constructor, so an anisotropic action can still
  // be created and asked for its state creator. hermitianLinOp goes through this function and
  // meets the same refusal.
  if (actionParams.anisoParam.anisoP) {
    FennIO::cerr << "UnprecHamberWuFermAct::linOp - currently no aniso support" << std::endl;
    Fenn::Fenn_abort(1);
  }
  return new UnprecHamberWuLinOp(state, actionParams.Mass, actionParams.u0);
}

const LinearOperator<Fenn::LatticeFermion>* UnprecHamberWuFermAct::hermitianLinOp(State state) const {
  return new lgherm<Fenn::LatticeFermion>(linOp(state));
}

namespace UnprecHamberWuFermActEnv {
const std::string name = "UNPRECONDITIONED_HAMBER-WU";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  Handle<CreateWilsonFermState> cfs = CreateFermStateEnv::reader(xml, path);
  const UnprecHamberWuFermActParams p(xml, path);
  return new UnprecHamberWuFermAct(cfs, p);
}
// Makes the same object as createFermAct4D. It is a separate function because the general factory
// stores a pointer to a function with the base-class return type.
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace UnprecHamberWuFermActEnv

} // namespace Tamrik
