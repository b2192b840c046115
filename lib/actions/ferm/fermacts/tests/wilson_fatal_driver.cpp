// One refused input of the Wilson actions and operators per case name
// (argv[1]); the test registration checks the exit status and the message.

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/linop/dslash_w.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "physics_fixture.h"
#include "testing/case_driver.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using namespace Tamrik;

// Antiperiodic in direction 3 only. makeAction does not add this group, so each action case
// appends it to its own parameters.
const std::string bc =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";

// Goes through the general fermion action factory and deletes the result at once, so only
// construction is exercised.
void makeAction(const std::string& key, const std::string& inner) {
  std::istringstream is("<FermionAction>" + inner + "</FermionAction>");
  Fenn::XMLReader xml(is);
  delete TheFermionActionFactory::Instance().createObject(key, xml, "/FermionAction");
}

// A state whose boundary condition is missing.
class NoConditionState : public WilsonFermState {
public:
  // One link field per direction, each set to the unit matrix, so the links themselves are well
  // formed.
  NoConditionState() : links(4) {
    for (int mu = 0; mu < 4; ++mu)
      links[mu] = 1.0;
  }
  const GaugeLinks& getLinks() const override { return links; }
  const BoundCond<GaugeLinks, GaugeLinks>& getBC() const override { return *getFermBC(); }
  // A default-constructed Handle holds no object; this is the missing condition that fbc_null
  // presents to the operator.
  Handle<WilsonFermBC> getFermBC() const override { return Handle<WilsonFermBC>(); }

private:
  GaugeLinks links;
};

int run(const std::string& c) {
  WilsonTypeFermActsEnv::registerAll();
  // The group is left open on purpose: each case that uses it adds xi_0, nu if wanted, and the
  // closing tag.
  const std::string aniso = "<AnisoParam><anisoP>true</anisoP><t_dir>3</t_dir>";
  if (c == "params_both") {
    // The two values also disagree: Kappa 0.12 means a mass of 1/(2*0.12) - 4, about 0.167, not
    // 0.1.
    std::istringstream is("<P><Mass>0.1</Mass><Kappa>0.12</Kappa></P>");
    Fenn::XMLReader xml(is);
    WilsonFermActParams p(xml, "/P");
  } else if (c == "params_neither") {
    // The misspelt tag matches neither Mass nor Kappa, so the record finds no mass at all.
    std::istringstream is("<P><Masss>0.1</Masss></P>");
    Fenn::XMLReader xml(is);
    WilsonFermActParams p(xml, "/P");
  } else if (c == "action_both") {
    makeAction("UNPRECONDITIONED_WILSON", "<Mass>0.1</Mass><Kappa>0.1</Kappa>" + bc);
  } else if (c == "action_xi0_zero") {
    makeAction("WILSON", "<Mass>0.1</Mass>" + aniso + "<xi_0>0</xi_0></AnisoParam>" + bc);
  } else if (c == "action_nu_negative") {
    // xi_0 is a positive 2 here, which leaves nu as the only value out of range.
    makeAction("WILSON",
               "<Mass>0.1</Mass>" + aniso + "<xi_0>2</xi_0><nu>-1</nu></AnisoParam>" + bc);
  } else if (c == "clover_both") {
    std::istringstream is("<P><Mass>0.1</Mass><Kappa>0.12</Kappa><clovCoeff>1</clovCoeff></P>");
    Fenn::XMLReader xml(is);
    CloverFermActParams p(xml, "/P");
  } else if (c == "dslash_xi0_zero") {
    // The record is filled by hand, so the zero reaches the operator's constructor without passing
    // through an XML reader or an action.
    AnisoParam_t a;
    a.anisoP = true;
    a.xi_0 = 0.0;
    Handle<WilsonFermBC> fbc(new PeriodicFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>);
    GaugeLinks u;
    physics_test::randomGauge(u, 3);
    // Constructing the operator is the whole test; D is never applied to a field.
    FennWilsonDslash D(
        Handle<WilsonFermState>(
            new SimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(fbc, u)),
        a);
  } else if (c == "fbc_null") {
    // No anisotropy is passed, so the empty boundary condition is the only unusual input.
    FennWilsonDslash D(Handle<WilsonFermState>(new NoConditionState));
  } else {
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "wilson_fatal_driver", [] { physics_test::useLattice({4, 4, 4, 4}); }, run);
}
