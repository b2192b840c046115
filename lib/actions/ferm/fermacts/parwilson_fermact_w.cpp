/*
 * Makes the even-odd and the unpreconditioned Wilson actions with the extra H term from one set of
 * parameters and one class template. Each environment passes its own key to makeAction, which
 * reads the state creator, checks the parameters and constructs the action; the key also labels
 * the error messages. Values that cannot be used end the job while the action is being created,
 * before an operator exists.
 */
#include "actions/ferm/fermacts/parwilson_fermact_w.h"

#include <cmath>

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "fenn/console.h"
#include "io/param_io.h"

namespace Tamrik {

// These defaults give a usable diagonal: (4 + 0)^2 + 0^2 = 16.
ParWilsonFermActParams::ParWilsonFermActParams() : Mass(0.0), H(0.0) {}

ParWilsonFermActParams::ParWilsonFermActParams(Fenn::XMLReader& xml, const std::string& path,
                                               const std::string& what) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "H", H);
  Mass = readMassOrKappa(paramtop).Mass;
  // Every node reads the same input, so every node refuses alike.
  if (paramtop.count("AnisoParam") != 0) {
    FennIO::cerr << "Error: " << what << ": AnisoParam is not supported by this action"
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The even-odd operator divides by (4 + Mass)^2 + H^2.
  const double h = H.elem().elem().elem().elem(), m = Mass.elem().elem().elem().elem(), f = 4 + m;
  // Must come before the test of the diagonal, which a NaN would pass: a sum holding NaN does not
  // compare equal to 0.
  if (!std::isfinite(h)) {
    FennIO::cerr << "Error: " << what << ": H = " << h << " is not a finite number" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // Both squares must vanish for this to hold. Mass = -4 with H = 0 gives 0 and is refused, while
  // Mass = -4 with H = 0.5 gives 0.25 and is accepted. An H so small that its square underflows to
  // 0 is refused as well when Mass is -4.
  if (f * f + h * h == 0) {
    FennIO::cerr << "Error: " << what << ": Mass = " << m << " with H = " << h
                 << " makes the diagonal (4 + Mass)^2 + H^2 zero" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Gives no label, so a refusal on this path names the default key PARWILSON.
void read(Fenn::XMLReader& xml, const std::string& path, ParWilsonFermActParams& p) {
  p = ParWilsonFermActParams(xml, path);
}

// The operator type picks the message at compile time. Neither branch returns a value, which is
// valid only because the function is declared noreturn and the exit call does not come back.
template <class Base, class Op>
const LinearOperator<Fenn::LatticeFermion>* ParWilsonFermActOf<Base, Op>::hermitianLinOp(State) const {
  if constexpr (std::is_same_v<Op, EvenOddPrecParWilsonLinOp>) {
    Fenn::Fenn_error_exit("gamma5HermLinOp not implemented yet for this action\n");
  } else {
    Fenn::Fenn_error_exit("hermitianLinOp not implemented yet for this action\n");
  }
}

// The body of hermitianLinOp is visible only in this file and the header declares these instances
// extern, so the two instantiations here supply it to other files. A further pair of base and
// operator needs its own line.
template class ParWilsonFermActOf<
    EvenOddPrecConstDetWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
    EvenOddPrecParWilsonLinOp>;
template class ParWilsonFermActOf<
    UnprecWilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>, UnprecParWilsonLinOp>;

namespace {
template <class Action>
Action* makeAction(Fenn::XMLReader& xml, const std::string& path, const std::string& name) {
  // Read before the parameters, so a group with faults in both reports the one in the fermion
  // state first.
  Handle<CreateWilsonFermState> cfs = CreateFermStateEnv::reader(xml, path);
  const ParWilsonFermActParams p(xml, path, name);
  return new Action(cfs, p);
}
} // namespace

namespace EvenOddPrecParWilsonFermActEnv {
const std::string name = "PARWILSON";
namespace {
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<EvenOddPrecParWilsonFermAct>(xml, path, name);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace EvenOddPrecParWilsonFermActEnv

namespace UnprecParWilsonFermActEnv {
const std::string name = "UNPRECONDITIONED_PARWILSON";
namespace {
// Separate from the flag of the even-odd action, so that registering one key does not make the
// other look done.
bool registered = false;
}
WilsonTypeFermActW* createFermAct4D(Fenn::XMLReader& xml, const std::string& path) {
  return makeAction<UnprecParWilsonFermAct>(xml, path, name);
}
FermionActionW* createFermAct(Fenn::XMLReader& xml, const std::string& path) {
  return createFermAct4D(xml, path);
}
bool registerAll() {
  return registerFermAct4D(registered, name, createFermAct4D, createFermAct);
}
} // namespace UnprecParWilsonFermActEnv

} // namespace Tamrik
