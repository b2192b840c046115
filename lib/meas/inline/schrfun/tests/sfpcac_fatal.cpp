// One refused input of SCHROEDINGER_FUNCTIONAL_PCAC or of its kernel per
// case name (argv[1]); each must end the job with status 1 after its reason.

#include <functional>
#include <map>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "fenn/console.h"
#include "fenn/layout.h"
#include "init/tamrik_init.h"
#include "testing/case_driver.h"
#include "meas/schrfun/sfpcac_w.h"
#include "run_list.h"
#include "sfpcac_input.h"

using namespace sfpcac_test;

namespace {

// The lattice is 4x4x4x8, with the long extent along direction 3, where the
// Schroedinger-functional boundary lies. The default slices x0 = 5 and y0 = 2 fit only in that
// direction.
void layout() {
  Fenn::multi1d<int> nrow(4);
  nrow[0] = nrow[1] = nrow[2] = 4;
  nrow[3] = 8;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

void runOne(const Input& in) {
  // The field is stored under "u" whatever the input says, so a case that sets another gauge_id
  // asks for an object that does not exist.
  storeGauge("u", unitGauge());
  Fenn::XMLBufferWriter out;
  push(out, "out");
  glue_test::runMeasurements(element(in), out);
}

// A solver that stops after a few iterations short of its target.
class Unconverged : public Tamrik::SystemSolver<Fenn::LatticeFermion> {
public:
  // Returns the source as the solution and reports 3 iterations, a residual of 0.5 and converged =
  // false, so the caller can learn of the failure only from the result it gets back.
  Tamrik::SystemSolverResults_t operator()(Fenn::LatticeFermion& psi, const Fenn::LatticeFermion& chi) const override {
    psi = chi;
    Tamrik::SystemSolverResults_t r;
    r.n_count = 3;
    r.resid = 0.5;
    r.converged = false;
    return r;
  }
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
};

void unconverged() {
  // The factory must know the actions before createObject is called below, as this case does not
  // go through the measurement's own registration.
  Tamrik::WilsonTypeFermActsEnv::registerAll();
  Input in;
  const std::string text = element(in);
  // The 16 is the length of the closing tag, so the cut-out text includes it and parses as a
  // document of its own.
  const std::size_t a = text.find("<FermionAction>"), b = text.find("</FermionAction>") + 16;
  std::istringstream is(text.substr(a, b - a));
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::WilsonTypeFermActW> act(
      Tamrik::TheWilsonTypeFermActFactory::Instance().createObject(in.fermact, xml, "/FermionAction"));
  Tamrik::WilsonTypeFermActW::State state(act->createState(unitGauge()));
  const Tamrik::SftMom phases(0, true, 3);
  Fenn::XMLBufferWriter out;
  // The kernel is called directly because the measurement would build the action's own solver,
  // leaving no place for this one.
  Tamrik::SFpcac(Tamrik::Handle<Tamrik::SystemSolver<Fenn::LatticeFermion>>(new Unconverged), state, phases, false,
                 false, 0, 0, out, "sfpcac");
}

// Starts from the default Input, so a case differs from the standard one only in the fields its
// lambda sets.
Input with(const std::function<void(Input&)>& f) {
  Input in;
  f(in);
  return in;
}

const std::map<std::string, std::function<void()>>& cases() {
  // The table is built once, and a lambda runs only when its case is called. With Nd = 4,
  // decay_dir = 5 is refused by the parameter reader, whereas 0 passes there but leaves the
  // default x0 = 5 beyond an extent of 4, whose slices are 0..3.
  static const std::map<std::string, std::function<void()>> c = {
      {"x0_range", [] { runOne(with([](Input& i) { i.x0 = 7; i.y0 = 1; })); }},
      {"y0_range", [] { runOne(with([](Input& i) { i.x0 = 3; i.y0 = 0; })); }},
      {"x0_before_y0", [] { runOne(with([](Input& i) { i.x0 = 2; i.y0 = 3; })); }},
      {"unknown_action", [] { runOne(with([](Input& i) { i.fermact = "BOGUS"; })); }},
      {"decay_dir", [] { runOne(with([](Input& i) { i.decay_dir = 5; })); }},
      {"decay_dir_short", [] { runOne(with([](Input& i) { i.decay_dir = 0; i.za = false; })); }},
      {"not_sf", [] { runOne(with([](Input& i) { i.sf = false; })); }},
      {"version", [] { runOne(with([](Input& i) { i.version = 3; })); }},
      {"missing_group", [] { runOne(with([](Input& i) { i.sfpcac_group = false; })); }},
      {"missing_gauge", [] { runOne(with([](Input& i) { i.gauge_id = "nothere"; })); }},
      {"unconverged", [] { unconverged(); }},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) { return Tamrik::TestDriver::fatalTableMain(argc, argv, cases, layout); }
