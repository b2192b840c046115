// The Wilson actions made by name from XML, their parameter records and
// their registration: what each factory makes, the mass from Kappa, the
// even-odd action's full matrix against the unpreconditioned action's
// operator, the Hermitian form, an unknown key listing every registered one.

#include <gtest/gtest.h>

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "fenn/gamma.h"
#include "fenn/lattice.h"
#include "physics_fixture.h"

#include <sstream>
#include <string>

using namespace Fenn;
using namespace physics_test;
using namespace Tamrik;

namespace {

const std::string antiperiodic =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";

double value(const Real& r) {
  return r.elem().elem().elem().elem();
}

// The action key made through the WilsonTypeFermAct factory from a group
// <FermionAction> inner </FermionAction>.
Handle<WilsonTypeFermActW> make(const std::string& key, const std::string& inner) {
  std::istringstream is("<FermionAction><FermAct>" + key + "</FermAct>" + inner +
                        "</FermionAction>");
  XMLReader xml(is);
  return Handle<WilsonTypeFermActW>(
      TheWilsonTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction"));
}

class WilsonActions : public ::testing::Test {
protected:
  void SetUp() override {
    useLattice({4, 4, 4, 8});
    WilsonTypeFermActsEnv::registerAll();
  }
};

TEST_F(WilsonActions, RegistrationRunsOnceAndFillsBothFactories) {
  EXPECT_TRUE(WilsonTypeFermActsEnv::registerAll());
  EXPECT_TRUE(WilsonTypeFermActs4DEnv::registerAll());
  EXPECT_TRUE(EvenOddPrecWilsonFermActEnv::registerAll());
  for (const std::string& key : {std::string("WILSON"), std::string("UNPRECONDITIONED_WILSON")}) {
    std::istringstream is("<FermionAction><Mass>0.1</Mass>" + antiperiodic + "</FermionAction>");
    XMLReader xml(is);
    Handle<FermionActionW> viaAny(
        TheFermionActionFactory::Instance().createObject(key, xml, "/FermionAction"));
    const bool eo = dynamic_cast<const EvenOddPrecWilsonFermAct*>(&*viaAny) != nullptr;
    const bool un = dynamic_cast<const UnprecWilsonFermAct*>(&*viaAny) != nullptr;
    EXPECT_EQ(eo, key == "WILSON");
    EXPECT_EQ(un, key == "UNPRECONDITIONED_WILSON");
  }
  // A name already present keeps its entry; the second insertion says so.
  bool again = false;
  EXPECT_FALSE(registerFermAct4D(again, "WILSON", UnprecWilsonFermActEnv::createFermAct4D,
                                 UnprecWilsonFermActEnv::createFermAct));
  EXPECT_TRUE(again);
  Handle<WilsonTypeFermActW> w = make("WILSON", "<Mass>0</Mass>" + antiperiodic);
  EXPECT_NE(dynamic_cast<const EvenOddPrecWilsonFermAct*>(&*w), nullptr);
}

TEST_F(WilsonActions, KappaGivesTheMass) {
  Handle<WilsonTypeFermActW> a = make("WILSON", "<Kappa>0.125</Kappa>" + antiperiodic);
  EXPECT_EQ(value(dynamic_cast<const EvenOddPrecWilsonFermAct&>(*a).getParams().Mass), 0.0);
  Handle<WilsonTypeFermActW> b =
      make("UNPRECONDITIONED_WILSON", "<Kappa>0.1</Kappa>" + antiperiodic);
  const WilsonFermActParams& p = dynamic_cast<const UnprecWilsonFermAct&>(*b).getParams();
  EXPECT_NEAR(value(p.Mass), 1.0, 1e-15);
  EXPECT_FALSE(p.anisoParam.anisoP);
}

// The even-odd action's full matrix is the unpreconditioned action's
// operator, on a random field with antiperiodic time and anisotropy.
TEST_F(WilsonActions, EvenOddFullMatrixIsTheUnpreconditionedOperator) {
  const std::string params =
      "<Mass>0.05</Mass><AnisoParam><anisoP>true</anisoP><t_dir>3</t_dir><xi_0>2.0</xi_0>"
      "<nu>0.9</nu></AnisoParam>" +
      antiperiodic;
  Handle<WilsonTypeFermActW> eo = make("WILSON", params);
  Handle<WilsonTypeFermActW> un = make("UNPRECONDITIONED_WILSON", params);
  GaugeLinks u;
  randomGauge(u, 51);
  Handle<WilsonFermState> s(eo->createState(u));
  Handle<const EvenOddPrecLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>> E(
      dynamic_cast<const EvenOddPrecWilsonFermAct&>(*eo).linOp(s));
  Handle<const LinearOperator<LatticeFermion>> U(un->linOp(s));
  LatticeFermion psi, a, b;
  randomField(psi, 52);
  for (PlusMinus isign : {PLUS, MINUS}) {
    E->unprecLinOp(a, psi, isign);
    (*U)(b, psi, isign);
    EXPECT_LT(relDiff(a, b), 1e-14);
  }
  // Two operators of one state are independent and agree to the bit.
  Handle<const LinearOperator<LatticeFermion>> U2(un->linOp(s));
  LatticeFermion c;
  (*U2)(c, psi, PLUS);
  (*U)(b, psi, PLUS);
  EXPECT_NE(&*U2, &*U);
  EXPECT_TRUE(allNodes(fill_test::sameBits(b, c)));
}

// gamma_5 M for either action, on the operator's sites; an isotropic group
// has the diagonal term Nd + Mass (unit links, constant field: M psi = Mass psi).
TEST_F(WilsonActions, HermitianFormAndDiagonalTerm) {
  for (const std::string& key : {std::string("WILSON"), std::string("UNPRECONDITIONED_WILSON")}) {
    Handle<WilsonTypeFermActW> a = make(key, "<Mass>0.3</Mass>" + antiperiodic);
    GaugeLinks u;
    randomGauge(u, 53);
    Handle<WilsonFermState> s(a->createState(u));
    Handle<const LinearOperator<LatticeFermion>> M(a->linOp(s)), H(a->hermitianLinOp(s));
    EXPECT_EQ(&H->subset(), &M->subset());
    LatticeFermion psi, m = zero, h = zero;
    randomField(psi, 54);
    (*M)(m, psi, PLUS);
    (*H)(h, psi, MINUS);
    LatticeFermion g5m = zero;
    g5m[M->subset()] = Gamma(15) * m;
    EXPECT_LT(relDiff(h, g5m), 1e-15) << key;
  }
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  std::istringstream is(
      "<FermionAction><Mass>0.3</Mass><boundary>1 1 1 1</boundary></FermionAction>");
  XMLReader xml(is);
  Handle<WilsonTypeFermActW> periodic(
      UnprecWilsonFermActEnv::createFermAct4D(xml, "/FermionAction"));
  Handle<WilsonFermState> s(periodic->createState(u));
  Handle<const LinearOperator<LatticeFermion>> M(periodic->linOp(s));
  LatticeFermion psi, chi;
  for (int i = 0; i < Layout::sitesOnNode(); ++i)
    fill_test::fillSite(psi.elem(i), 55, 0);
  (*M)(chi, psi, PLUS);
  LatticeFermion want = Real(0.3) * psi;
  EXPECT_LT(relDiff(chi, want), 1e-14);
}

// An unknown action lists every registered key before the factory throws.
TEST_F(WilsonActions, UnknownActionListsEveryKey) {
  std::istringstream is("<FermionAction><Mass>0.1</Mass></FermionAction>");
  XMLReader xml(is);
  testing::internal::CaptureStderr();
  std::string thrown;
  try {
    delete TheFermionActionFactory::Instance().createObject("WILSONN", xml, "/FermionAction");
  } catch (const std::string& e) {
    thrown = e;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(thrown.rfind("Factory error: unknown identifier: id = WILSONN", 0), 0u) << thrown;
  if (Layout::primaryNode()) {
    const std::size_t list = err.find("Available Keys are : ");
    ASSERT_NE(list, std::string::npos) << err;
    EXPECT_NE(err.find("\nWILSON\n", list), std::string::npos) << err;
    EXPECT_NE(err.find("\nUNPRECONDITIONED_WILSON\n", list), std::string::npos) << err;
  }
}

// The records: isotropic writes Mass alone; anisotropic writes the group and
// reads back the same; the clover record's coefficients and defaults. A
// buffer writer holds its text on the primary node.
TEST_F(WilsonActions, ParameterRecordsReadAndWrite) {
  {
    std::istringstream is("<P><Mass>0.2</Mass></P>");
    XMLReader xml(is);
    const WilsonFermActParams p(xml, "/P");
    XMLBufferWriter out;
    write(out, "P", p);
    if (Layout::primaryNode()) {
      EXPECT_EQ(out.str().find("AnisoParam"), std::string::npos) << out.str();
      EXPECT_NE(out.str().find("<Mass>0.2</Mass>"), std::string::npos) << out.str();
    }
  }
  {
    std::istringstream is(
        "<P><Mass>0.2</Mass><AnisoParam><anisoP>true</anisoP><t_dir>2</t_dir><xi_0>1.5</xi_0>"
        "<nu>0.7</nu></AnisoParam></P>");
    XMLReader xml(is);
    const WilsonFermActParams p(xml, "/P");
    XMLBufferWriter out;
    write(out, "P", p);
    std::istringstream back(out.str());
    XMLReader again(back);
    const WilsonFermActParams q(again, "/P");
    EXPECT_TRUE(q.anisoParam.anisoP);
    EXPECT_EQ(q.anisoParam.t_dir, 2);
    EXPECT_EQ(value(q.anisoParam.xi_0), 1.5);
    EXPECT_EQ(value(q.anisoParam.nu), 0.7);
    EXPECT_EQ(value(q.Mass), 0.2);
  }
  {
    std::istringstream is("<P><Kappa>0.125</Kappa><clovCoeff>1.5</clovCoeff></P>");
    XMLReader xml(is);
    const CloverFermActParams p(xml, "/P");
    EXPECT_EQ(value(p.Mass), 0.0);
    EXPECT_EQ(value(p.u0), 1.0);
    EXPECT_EQ(value(p.clovCoeffR), 1.5);
    EXPECT_EQ(value(p.clovCoeffT), 1.5);
    XMLBufferWriter out;
    write(out, "P", p);
    if (Layout::primaryNode()) {
      EXPECT_NE(out.str().find("<clovCoeff>1.5</clovCoeff>"), std::string::npos) << out.str();
    }
  }
  {
    // Anisotropic: clovCoeffR and clovCoeffT are required, clovCoeff ignored.
    std::istringstream is(
        "<P><Mass>0.1</Mass><clovCoeff>1.5</clovCoeff><AnisoParam><anisoP>true</anisoP>"
        "<t_dir>3</t_dir><xi_0>2</xi_0></AnisoParam></P>");
    XMLReader xml(is);
    EXPECT_THROW(CloverFermActParams(xml, "/P"), std::string);
  }
}

} // namespace
