// One refused input or failed solve of the fermion interfaces per case name
// (argv[1]); each must end the job with status 1 on every node after its
// message. Errors thrown as text reach a handler like the program's own,
// which reports them and ends the job.

#include <sstream>
#include <string>

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "actions/gauge/gaugebcs/simple_gaugebc.h"
#include "actions/ferm/linop/eoprec_wilson_linop_w.h"
#include "actions/ferm/linop/parwilson_linop_w.h"
#include "actions/ferm/qprop/quarkprop4.h"
#include "fenn/console.h"
#include "init/tamrik_init.h"
#include "io/aniso_io.h"
#include "io/param_io.h"
#include "qprop_testing.h"

using namespace qprop_test;

namespace {

// Drives the fermion interfaces into a refusal chosen by name on the command line. main starts the
// library, sets the lattice and passes the name to run, which feeds bad XML, a singular mass, an
// unsuitable source or an unimplemented default to the code under test. The refusal either ends
// the job inside the library or arrives in main as a thrown string, which is printed and turned
// into an abort with status 1. Status 2 for an unknown name and status 3 for a case that returned
// keep those outcomes apart from the expected one.
void readXML(const std::string& text, void (*what)(Fenn::XMLReader&)) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  what(xml);
}

// Matches the signature of a factory entry and ignores both arguments. The caller owns the
// returned action.
Tamrik::WilsonTypeFermAct<LF, GaugeLinks, GaugeLinks>* someAction(Fenn::XMLReader&, const std::string&) {
  return new TestUnprecAct;
}

void massOrKappa(const std::string& inner) {
  std::istringstream is("<A>" + inner + "</A>");
  Fenn::XMLReader xml(is);
  // The second reader is rooted at /A, so readMassOrKappa finds the tags of inner directly beneath
  // it.
  Fenn::XMLReader top(xml, "/A");
  Tamrik::readMassOrKappa(top);
}

// An action made by its factory key from the given parameters.
void action(const std::string& key, const std::string& inner) {
  Tamrik::WilsonTypeFermActsEnv::registerAll();
  std::istringstream is("<FermionAction><FermAct>" + key + "</FermAct>" + inner +
                        "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>"
                        "</FermionAction>");
  Fenn::XMLReader xml(is);
  // The factory returns a plain pointer that the caller owns. If the parameters are accepted, the
  // action is freed, run returns normally and main reports the case with status 3.
  delete Tamrik::TheWilsonTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction");
}

Handle<Tamrik::WilsonFermState> periodicState() {
  return Handle<Tamrik::WilsonFermState>(
      new Tamrik::SimpleFermState<LF, GaugeLinks, GaugeLinks>(
          Handle<Tamrik::WilsonFermBC>(new Tamrik::PeriodicFermBC<LF, GaugeLinks, GaugeLinks>), unitLinks()));
}

// The source is random, so its spin columns obey no relation to each other. That suits FULL, but
// UPPER needs column k + 2 to be minus column k and LOWER needs the two to be equal, which is what
// the upper_source and lower_source cases rely on. solverExtra is added to the solver's XML group.
void propagator(Tamrik::QuarkSpinType t, const std::string& solverExtra) {
  registerTestSolvers();
  TestUnprecAct act;
  State state(act.createState(unitLinks()));
  Fenn::LatticePropagator src, sol;
  randomField(src, 5);
  Fenn::XMLBufferWriter out;
  int ncg = 0;
  act.quarkProp(sol, out, src, state, solverGroup("TEST_EXACT", solverExtra), t, ncg);
}

void run(const std::string& what) {
  if (what == "aniso_t_dir") {
    // Directions run from 0 to 3 in four dimensions, so 4 is the first value out of range.
    readXML("<A><anisoP>true</anisoP><t_dir>4</t_dir><xi_0>2</xi_0></A>", [](Fenn::XMLReader& x) {
      Tamrik::AnisoParam_t p;
      Tamrik::read(x, "/A", p);
    });
  } else if (what == "aniso_xi_0") {
    readXML("<A><anisoP>true</anisoP><t_dir>3</t_dir><xi_0>0</xi_0></A>", [](Fenn::XMLReader& x) {
      Tamrik::AnisoParam_t p;
      Tamrik::read(x, "/A", p);
    });
  } else if (what == "aniso_nu") {
    readXML("<A><anisoP>true</anisoP><t_dir>3</t_dir><xi_0>2</xi_0><nu>-1</nu></A>", [](Fenn::XMLReader& x) {
      Tamrik::AnisoParam_t p;
      Tamrik::read(x, "/A", p);
    });
  } else if (what == "mass_and_kappa") {
    readXML("<A><Mass>0.1</Mass><Kappa>0.12</Kappa></A>", [](Fenn::XMLReader& x) {
      Fenn::XMLReader top(x, "/A");
      Tamrik::readMassOrKappa(top);
    });
  } else if (what == "neither_mass_nor_kappa") {
    readXML("<A><u0>1</u0></A>", [](Fenn::XMLReader& x) {
      Fenn::XMLReader top(x, "/A");
      Tamrik::readMassOrKappa(top);
    });
  } else if (what == "kappa_zero") {
    massOrKappa("<Kappa>0</Kappa>");
  } else if (what == "kappa_huge") {
    // With m = 1/(2 kappa) - 4, the first term is 5e-301 and is lost against 4, so the mass comes
    // out as exactly -4.
    massOrKappa("<Kappa>1e300</Kappa>");
  } else if (what == "wilson_kappa_zero") {
    action("WILSON", "<Kappa>0</Kappa>");
  } else if (what == "wilson_mass_diag") {
    // The diagonal of the Wilson operator is 4 + m, here 4 - 4 = 0, and even-odd preconditioning
    // has to divide by it.
    action("WILSON", "<Mass>-4</Mass>");
  } else if (what == "unprec_wilson_kappa_huge") {
    action("UNPRECONDITIONED_WILSON", "<Kappa>1e300</Kappa>");
  } else if (what == "clover_mass_diag") {
    action("CLOVER", "<Mass>-4</Mass><clovCoeff>1</clovCoeff>");
  } else if (what == "clover_aniso_kappa_diag") {
    // Kappa 0.25 gives m = 2 - 4 = -2, and the anisotropic diagonal 1 + 3 nu / xi_0 + m is 1 + 1 -
    // 2 = 0.
    action("CLOVER", "<Kappa>0.25</Kappa><AnisoParam><anisoP>true</anisoP><t_dir>3</t_dir><xi_0>3</xi_0><nu>1</nu>"
                     "</AnisoParam><clovCoeffR>1</clovCoeffR><clovCoeffT>1</clovCoeffT>");
  } else if (what == "wilson_aniso_mass_diag") {
    // The same diagonal with xi_0 = 2: 1 + 1.5 - 2.5 = 0.
    action("WILSON", "<Mass>-2.5</Mass><AnisoParam><anisoP>true</anisoP><t_dir>3</t_dir><xi_0>2</xi_0>"
                     "<nu>1</nu></AnisoParam>");
  } else if (what == "parwilson_mass_diag") {
    action("PARWILSON", "<H>0</H><Mass>-4</Mass>");
  } else if (what == "eo_wilson_operator_diag") {
    // Built directly, without an action, so the refusal has to come from the operator itself.
    // Constructing the object is the whole test.
    Tamrik::EvenOddPrecWilsonLinOp op(periodicState(), Fenn::Real(-4.0));
  } else if (what == "eo_parwilson_operator_diag") {
    Tamrik::EvenOddPrecParWilsonLinOp op(periodicState(), Fenn::Real(-4.0), Fenn::Real(0.0));
  } else if (what == "gaugebc_length") {
    // Three boundary phases, where a four-dimensional lattice needs four.
    readXML("<P><boundary><elem><re>1</re><im>0</im></elem><elem><re>1</re><im>0</im></elem>"
            "<elem><re>-1</re><im>0</im></elem></boundary></P>",
            [](Fenn::XMLReader& x) { Tamrik::SimpleGaugeBCParams p(x, "/P"); });
  } else if (what == "gaugebc_missing") {
    Tamrik::GaugeTypeGaugeBCEnv::registerAll();
    readXML("<P><Other/></P>", [](Fenn::XMLReader& x) { Tamrik::GaugeTypeGaugeBCEnv::reader(x, "/P"); });
  } else if (what == "gaugebc_unknown") {
    Tamrik::GaugeTypeGaugeBCEnv::registerAll();
    readXML("<P><GaugeBC><Name>SIMPLE_GAUGEBX</Name></GaugeBC></P>",
            [](Fenn::XMLReader& x) { Tamrik::GaugeTypeGaugeBCEnv::reader(x, "/P"); });
  } else if (what == "fermbc_missing") {
    Tamrik::CreateFermStateEnv::registerAll();
    readXML("<P><Mass>0</Mass></P>", [](Fenn::XMLReader& x) { Tamrik::CreateFermStateEnv::reader(x, "/P"); });
  } else if (what == "unknown_action") {
    auto& f = Tamrik::TheWilsonTypeFermActFactory::Instance();
    f.registerObject("TEST_ACTION_A", someAction);
    f.registerObject("TEST_ACTION_B", someAction);
    readXML("<A/>", [](Fenn::XMLReader& x) {
      delete Tamrik::TheWilsonTypeFermActFactory::Instance().createObject("NO_SUCH_ACTION", x, "/A");
    });
  } else if (what == "unknown_solver") {
    registerTestSolvers();
    TestUnprecAct act;
    State state(act.createState(unitLinks()));
    delete act.invLinOp(state, solverGroup("NO_SUCH_SOLVER"));
  } else if (what == "unconverged") {
    propagator(Tamrik::FULL, "<FailAt>5</FailAt>");
  } else if (what == "upper_source") {
    propagator(Tamrik::UPPER, "");
  } else if (what == "lower_source") {
    propagator(Tamrik::LOWER, "");
  } else if (what == "spin_type") {
    readXML("<t>Full</t>", [](Fenn::XMLReader& x) {
      Tamrik::QuarkSpinType t;
      Tamrik::read(x, "/t", t);
    });
  } else if (what == "deriv_default") {
    TestHopOp op(HopParams{}, Fenn::all, &periodicBC());
    GaugeLinks ds;
    LF a = Fenn::zero;
    // The qualified name switches off virtual dispatch, so the base class default runs whatever
    // the test operator overrides. The evenodd_default case does the same.
    op.Tamrik::DiffLinearOperator<LF, GaugeLinks, GaugeLinks>::deriv(ds, a, a, PLUS);
  } else if (what == "evenodd_default") {
    ConstDetOp op(EOParams{}, &periodicBC());
    GaugeLinks ds;
    LF a = Fenn::zero;
    op.Tamrik::EvenOddPrecConstDetLinearOperator<LF, GaugeLinks, GaugeLinks>::derivOddOddLinOp(ds, a, a, PLUS);
  } else {
    FennIO::cerr << "unknown case " << what << std::endl;
    Tamrik::finalize();
    std::exit(2);
  }
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  useLattice({4, 4, 4, 8});
  // Without an argument the name is empty, matches no case and ends with status 2.
  const std::string what = argc > 1 ? argv[1] : "";
  try {
    run(what);
  } catch (const std::string& e) {
    FennIO::cerr << "TAMRIK: Caught Exception: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  // Reached only when run returned, which means that nothing was refused.
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
  Tamrik::finalize();
  return 3;
}
