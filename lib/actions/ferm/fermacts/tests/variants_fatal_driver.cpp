// One refused input of the parity-breaking Wilson and Hamber-Wu actions per
// case name (argv[1]); the test registration checks status and message.

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/fermacts/clover_fermact_w.h"
#include "actions/ferm/fermacts/polycheb_fermact_w.h"
#include "actions/ferm/invert/multi_syssolver_cg.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "physics_fixture.h"
#include "testing/case_driver.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using namespace Tamrik;

// The last boundary entry is -1, so the fermion field is antiperiodic in direction 3 and periodic
// in the other three.
const std::string bc =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";
const std::string aniso =
    "<AnisoParam><anisoP>true</anisoP><t_dir>3</t_dir><xi_0>2</xi_0><nu>1</nu></AnisoParam>";

// Appends bc after inner, so a case passes only its own parameters and gets the boundary condition
// at action level for free. The key goes to the factory directly and is not written as a FermAct
// element. The Handle owns the new action.
Handle<WilsonTypeFermActW> makeAction(const std::string& key, const std::string& inner) {
  std::istringstream is("<FermionAction>" + inner + bc + "</FermionAction>");
  Fenn::XMLReader xml(is);
  return Handle<WilsonTypeFermActW>(
      TheWilsonTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction"));
}

int run(const std::string& c) {
  // The SLIC cases register that action alone: the states it names must
  // come with it.
  if (c.rfind("slic_", 0) == 0) {
    EvenOddPrecSLICFermActEnv::registerAll();
  } else {
    WilsonTypeFermActsEnv::registerAll();
  }
  GaugeLinks u;
  physics_test::randomGauge(u, 3);
  if (c == "parwilson_aniso") {
    // Exercises construction alone: the temporary Handle dies at the end of the statement, before
    // any state or operator is made.
    makeAction("PARWILSON", "<Mass>0.1</Mass><H>0.2</H>" + aniso);
  } else if (c == "parwilson_herm") {
    // The parameters are isotropic here, so the case gets past construction and reaches
    // hermitianLinOp. The delete frees the operator should the call return.
    Handle<WilsonTypeFermActW> a = makeAction("PARWILSON", "<Mass>0.1</Mass><H>0.2</H>");
    const Handle<WilsonFermState> s(a->createState(u));
    delete a->hermitianLinOp(s);
  } else if (c == "hamberwu_aniso") {
    Handle<WilsonTypeFermActW> a =
        makeAction("UNPRECONDITIONED_HAMBER-WU", "<Mass>0.1</Mass><u0>1</u0>" + aniso);
    // Unlike parwilson_aniso, this case goes on past construction to a state and linOp.
    const Handle<WilsonFermState> s(a->createState(u));
    delete a->linOp(s);
  } else if (c == "polycheb_degree0" || c == "polycheb_no_aux") {
    // Each of the two cases changes one thing: polycheb_degree0 has degree 0 with an auxiliary
    // action, polycheb_no_aux has degree 4 without one.
    const std::string poly = "<PolyParams><degree>" + std::string(c == "polycheb_degree0" ? "0" : "4") +
                             "</degree><UpperBound>5</UpperBound><LowerBound>0.1</LowerBound>"
                             "<order>1</order></PolyParams>";
    const std::string aux = c == "polycheb_no_aux"
                                ? std::string()
                                : "<AuxFermAct><FermAct>WILSON</FermAct><Mass>0.1</Mass>" + bc +
                                      "</AuxFermAct>";
    Handle<WilsonTypeFermActW> a = makeAction("POLYNOMIAL_CHEBYSHEV", poly + aux);
    const Handle<WilsonFermState> s(a->createState(u));
    // polyLinOp is reached through the concrete class, hence the cast; the reference form throws
    // std::bad_cast if the key made another type.
    delete dynamic_cast<const PolyChebFermAct&>(*a).polyLinOp(s);
  } else if (c == "multishift_targets") {
    MultiSysSolverCGParams p;
    // Two residuals are set while three shifts are asked for below, so the counts disagree.
    p.RsdCG.resize(2);
    p.RsdCG[0] = 1e-8;
    p.RsdCG[1] = 1e-9;
    multiShiftTargets(p, 3);
  } else if (c == "slic_simple_state" || c == "slic_stout_state" || c == "slic_no_state") {
    // The name is joined from two pieces, for example SIMPLE and _FERM_STATE; slic_no_state leaves
    // out the whole FermState group.
    const std::string state =
        c == "slic_no_state"
            ? std::string()
            : "<FermState><Name>" + std::string(c == "slic_simple_state" ? "SIMPLE" : "STOUT") +
                  "_FERM_STATE</Name><rho>0.1</rho><n_smear>1</n_smear>" + bc + "</FermState>";
    Handle<WilsonTypeFermActW> a = makeAction("SLIC", "<Mass>0.1</Mass><clovCoeff>1</clovCoeff>" + state);
    const Handle<WilsonFermState> s(a->createState(u));
    delete a->linOp(s);
  } else if (c == "hamberwu_u0_zero") {
    makeAction("UNPRECONDITIONED_HAMBER-WU", "<Mass>0.1</Mass><u0>0</u0>");
  } else {
    // Status 2 keeps a mistyped case name apart from the 0 of a case that ran to its end.
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "variants_fatal_driver", [] { physics_test::useLattice({4, 4, 4, 4}); }, run);
}
