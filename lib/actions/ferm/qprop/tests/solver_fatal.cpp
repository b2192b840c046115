// One refused solver input or failed propagator solve per case name
// (argv[1]); each must end the job with status 1 on every node after its
// message, and none may report a propagator.

#include <sstream>
#include <string>

#include "actions/ferm/invert/multi_syssolver_cg.h"
#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/qprop/quarkprop4.h"
#include "cg_testing.h"
#include "fenn/console.h"
#include "init/tamrik_init.h"

using namespace cg_test;

namespace {

// Runs only the record's constructor and drops p, so a case using it can end the job only from
// inside that constructor or the XML reader; no field is made and nothing is solved.
void readParams(const std::string& inner) {
  std::istringstream is("<P>" + inner + "</P>");
  Fenn::XMLReader xml(is);
  Tamrik::SysSolverCGParams p(xml, "/P");
}

// The multi-shift counterpart, where RsdCG may list several values, as in "1e-8 0 1e-8".
void readMulti(const std::string& inner) {
  std::istringstream is("<P>" + inner + "</P>");
  Fenn::XMLReader xml(is);
  Tamrik::MultiSysSolverCGParams p(xml, "/P");
}

// Applies chi = psi for either sign on all sites, which is enough to satisfy the factory's
// operator argument. The using declaration keeps the base class's other operator() overloads
// visible, since the override would hide them.
class Identity : public Tamrik::LinearOperator<LatticeFermion> {
public:
  using Tamrik::LinearOperator<LatticeFermion>::operator();
  void operator()(LatticeFermion& chi, const LatticeFermion& psi, PlusMinus) const override { chi = psi; }
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
};

// The polynomial-preconditioned solver's creator reads the same record.
void polyPrecSolver(const std::string& inner) {
  // createObject looks the solver up by name, so the creators must be registered first.
  Tamrik::PolyPrecSysSolverEnv::registerAll();
  std::istringstream is("<P><invType>CG_INVERTER</invType>" + inner + "</P>");
  Fenn::XMLReader xml(is);
  const Handle<const Tamrik::LinearOperator<LatticeFermion>> A(new Identity());
  Handle<Tamrik::PolyPrecSystemSolver<LatticeFermion>> s(
      Tamrik::ThePolyPrecSystemSolverFactory<LatticeFermion>::Instance().createObject("CG_INVERTER", xml, "/P", A));
}

// A Wilson propagator of a random field with the given solver group.
void propagator(const Tamrik::GroupXML_t& inv) {
  GaugeLinks u;
  randomGauge(u, 501);
  Handle<Tamrik::WilsonTypeFermActW> act = wilsonAction("WILSON", 0.2);
  Tamrik::WilsonTypeFermActW::State state(act->createState(u));
  Fenn::LatticePropagator src, sol;
  randomField(src, 502);
  Fenn::XMLBufferWriter out;
  int ncg = 0;
  // A failed solve has to end the job inside this call. If it returns, the line printed next shows
  // that a propagator was reported.
  act->quarkProp(sol, out, src, state, inv, Tamrik::FULL, ncg);
  FennIO::cout << "propagator reported with ncg_had = " << ncg << std::endl;
}

// Maps a case name to one call. The parameter cases spoil a single value and keep the others
// valid, so that a refusal can be traced to it: restarts_zero still has RsdCG 1e-8 and MaxCG 10.
// Returning from here means that the case did not end the job.
void run(const std::string& what) {
  if (what == "maxcg_small") {
    propagator(cgGroup("CG_INVERTER", 1e-12, 3));
  } else if (what == "timing_solver") {
    propagator(cgGroup("CG_INVERTER_TIMINGS", 1e-12, 40));
  } else if (what == "restarts_zero") {
    readParams("<RsdCG>1e-8</RsdCG><MaxCG>10</MaxCG><numRestarts>0</numRestarts>");
  } else if (what == "restarts_negative") {
    readParams("<RsdCG>1e-8</RsdCG><MaxCG>10</MaxCG><numRestarts>-1</numRestarts>");
  } else if (what == "maxcg_negative") {
    readParams("<RsdCG>1e-8</RsdCG><MaxCG>-5</MaxCG>");
  } else if (what == "rsdcg_negative") {
    readParams("<RsdCG>-1e-8</RsdCG><MaxCG>10</MaxCG>");
  } else if (what == "rsdcg_zero") {
    readParams("<RsdCG>0</RsdCG><MaxCG>10</MaxCG>");
  } else if (what == "maxcg_zero") {
    readParams("<RsdCG>1e-8</RsdCG><MaxCG>0</MaxCG>");
  } else if (what == "polyprec_rsdcg_zero") {
    polyPrecSolver("<RsdCG>0</RsdCG><MaxCG>10</MaxCG>");
  } else if (what == "multi_rsdcg_zero") {
    // The zero sits between two valid entries, so testing only the first or the last one would
    // miss it.
    readMulti("<RsdCG>1e-8 0 1e-8</RsdCG><MaxCG>10</MaxCG>");
  } else if (what == "multi_rsdcg_negative") {
    readMulti("<RsdCG>-1e-6</RsdCG><MaxCG>10</MaxCG>");
  } else if (what == "multi_rsdcg_empty") {
    // A loop over the entries would find nothing to refuse here, so this case exercises the empty
    // list itself.
    readMulti("<RsdCG></RsdCG><MaxCG>10</MaxCG>");
  } else if (what == "multi_maxcg_zero") {
    readMulti("<RsdCG>1e-8</RsdCG><MaxCG>0</MaxCG>");
  } else if (what == "multi_maxcg_negative") {
    readMulti("<RsdCG>1e-8</RsdCG><MaxCG>-3</MaxCG>");
  } else {
    // Status 2 keeps a mistyped case name apart from the expected 1 and from main's 3. std::exit
    // does not return to main, hence the finalize here.
    FennIO::cerr << "unknown case " << what << std::endl;
    Tamrik::finalize();
    std::exit(2);
  }
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  useLattice({4, 4, 4, 8});
  const std::string what = argc > 1 ? argv[1] : "";
  try {
    run(what);
  } catch (const std::string& e) {
    FennIO::cerr << "TAMRIK: Caught Exception: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  // Reached only when run returned normally, which is the failure this program looks for.
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
  Tamrik::finalize();
  return 3;
}
