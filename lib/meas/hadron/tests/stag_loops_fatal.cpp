// One refused loop driver or estimator per case name (argv[1]) on a unit
// field of 4^4; each must end the job with status 1 after its message.

#include <cstdio>
#include <sstream>
#include <string>

#include "actions/ferm/fermacts/asqtad_fermact_s.h"
#include "actions/ferm/fermacts/fermacts_aggregate_s.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "meas/hadron/ks_local_loops.h"
#include "meas/hadron/scalar_loops_s.h"
#include "testing/case_driver.h"

namespace {

using Links = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// n is the number of directions, not always 4: the "links" case asks for 3 to get a field that is
// one direction short.
Links unit(int n) {
  Links u(n);
  for (int mu = 0; mu < n; ++mu)
    u[mu] = 1.0;
  return u;
}

// Builds a valid action, state and solver, so that a refusal comes from the arguments handed to
// the driver. Reaching the return of 0 means that the driver accepted them.
int loops(bool gauge, bool sym, int t_length, int nsamp, int cfgno) {
  Tamrik::StaggeredTypeFermActsEnv::registerAll();
  std::istringstream is(
      "<a><FermAct>ASQTAD</FermAct><Mass>0.2</Mass><u0>1</u0><FermState><Name>SIMPLE_FERM_STATE"
      "</Name><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 1</boundary></FermionBC>"
      "</FermState></a>");
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::StaggeredTypeFermActS> act(
      Tamrik::TheStaggeredTypeFermActFactory::Instance().createObject("ASQTAD", xml, "/a"));
  const Links u = unit(4);
  Tamrik::Handle<Tamrik::FermStateS> state(act->createState(u));
  Tamrik::GroupXML_t g;
  g.xml = "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-10</RsdCG><MaxCG>1000</MaxCG></"
          "InvertParam>";
  g.id = "CG_INVERTER";
  g.path = "/InvertParam";
  Tamrik::StagSolverHandle q(act->qprop(state, g));
  Fenn::LatticeStaggeredFermion eta, psi;
  Fenn::XMLBufferWriter out;
  Tamrik::ks_local_loops(q, eta, psi, u, out, gauge, sym, false, t_length, Fenn::Real(0.2), nsamp,
                         Fenn::Real(1e-10), cfgno, Tamrik::GAUSSIAN, 1, 3);
  return 0;
}

// The refusal may come from the constructor or from compute; both run before the return of 0,
// which marks a case that was not refused.
int estimator(int nlinks, int kind) {
  Tamrik::non_local_scalar_loop e(4, 2, unit(nlinks), static_cast<Tamrik::Stag_shift_option>(kind));
  Fenn::LatticeStaggeredFermion eta = Fenn::zero, psi = Fenn::zero;
  e.compute(eta, psi, 0);
  return 0;
}

// The accepted pattern is both flags true, t_length 4, two samples and a non-zero cfgno; each loop
// case departs from it in the one respect it is named for.
int run(const std::string& c) {
  if (c == "gauge_only")
    return loops(true, false, 4, 2, 3);
  if (c == "no_shift_flags")
    return loops(false, false, 4, 2, 3);
  if (c == "sym_only")
    return loops(false, true, 4, 2, 3);
  if (c == "t_length")
    return loops(true, true, 8, 2, 3);
  // The standard error divides by sqrt(nsamp - 1), which is 0 for a single sample.
  if (c == "one_sample")
    return loops(true, true, 4, 1, 3);
  // The noise seed is made from cfgno, so 0 would give a zero seed.
  if (c == "cfgno_zero")
    return loops(true, true, 4, 2, 0);
  if (c == "estimator_shift")
    return estimator(4, 1);
  if (c == "links")
    return estimator(3, 3);
  std::fprintf(stderr, "unknown case %s\n", c.c_str());
  // Status 2 keeps a mistyped case name apart from a refusal (1) and from a case that ran through
  // (0).
  return 2;
}

// The extent of 4 in every direction is what makes t_length 4 right and the 8 of the "t_length"
// case wrong.
void lattice() {
  Fenn::multi1d<int> nrow(4);
  nrow = 4;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(argc, argv, "stag_loops_fatal", lattice, run);
}
